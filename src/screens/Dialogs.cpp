// The dialogs are not built yet: none can be shown.
#include "screens/Dialogs.h"

intptr_t RunConfirmDialog(const ConfirmParams&) { return kDialogFailed; }
intptr_t RunFontDialog(const FontDialogParams&) { return kDialogFailed; }
