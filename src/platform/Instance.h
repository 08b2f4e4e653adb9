// The single-instance lock.
#pragma once
#include <string>

namespace plat {

// Takes a lock that the process holds until it exits (a crashed process
// releases it too). Returns 1 when this process now holds it, 0 when another
// running process does.
int AcquireInstanceLock(const std::string& name);

}  // namespace plat
