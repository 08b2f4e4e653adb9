# The wall check, run by ctest: compiles the probes in this folder with a game
# target's compile options (FLAGS and INCLUDES, '|'-separated).
#   MODE=forbidden  ForbiddenCalls.cpp must fail, every error naming the
#                   forbidden symbol its line expects and the door to use
#                   instead (FORBIDDEN_SYMBOL_<name>__<door> for a replaced
#                   name, "FORBIDDEN_SYMBOL_<name>: <door>" for a redeclared
#                   function), and all of them named.
#   MODE=allowed    AllowedCalls.cpp must compile, and no replaced name may
#                   survive in its preprocessed text.
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" includes "${INCLUDES}")
set(args -std=c++20 ${flags})
foreach(dir ${includes})
  list(APPEND args -I${dir})
endforeach()

if(MODE STREQUAL "forbidden")
  set(probe ${DIR}/ForbiddenCalls.cpp)
  execute_process(COMMAND ${CXX} ${args} -fsyntax-only -fmax-errors=0 ${probe}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the forbidden calls compiled: the forbidden-calls header is not in effect")
  endif()
  string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${out}")
  foreach(error ${errors})
    if(NOT error MATCHES "FORBIDDEN_SYMBOL_")
      message(FATAL_ERROR "an error other than a forbidden symbol:\n${error}\n\n${out}")
    endif()
    if(NOT error MATCHES "FORBIDDEN_SYMBOL_[A-Za-z0-9_]*[A-Za-z0-9](__[a-z]|: [a-z])")
      message(FATAL_ERROR "a refusal that does not say what to use instead:\n${error}\n\n${out}")
    endif()
  endforeach()
  file(STRINGS ${probe} expectations REGEX "// expect ")
  set(missing)
  foreach(line ${expectations})
    string(REGEX REPLACE ".*// expect ([A-Za-z0-9_]+).*" "\\1" name "${line}")
    if(NOT out MATCHES "FORBIDDEN_SYMBOL_${name}(__|:)")
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    message(FATAL_ERROR "these calls were not refused: ${missing}\n\n${out}")
  endif()
elseif(MODE STREQUAL "allowed")
  set(probe ${DIR}/AllowedCalls.cpp)
  execute_process(COMMAND ${CXX} ${args} -fsyntax-only ${probe} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the standard headers or the allowed calls do not compile after the wall:\n${out}")
  endif()
  execute_process(COMMAND ${CXX} ${args} -E -P ${probe} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "preprocessing failed:\n${err}")
  endif()
  # The unavailable declarations carry the name in their message, followed by ':'.
  string(REGEX MATCHALL "FORBIDDEN_SYMBOL_[A-Za-z0-9_]+[^:A-Za-z0-9_]" renamed "${text}")
  if(renamed)
    list(REMOVE_DUPLICATES renamed)
    message(FATAL_ERROR "a header included after the wall spells a replaced name: ${renamed}")
  endif()
else()
  message(FATAL_ERROR "MODE must be forbidden or allowed")
endif()
