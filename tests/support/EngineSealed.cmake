# Fails when a source of ui/ or fields/ includes a header of models/engine/: the window and the field
# conversions reach the queue model through models/SimulateQueue.h alone. Run as
# cmake -DROOT=<source dir> -P EngineSealed.cmake.
file(GLOB_RECURSE Sources LIST_DIRECTORIES false "${ROOT}/ui/*" "${ROOT}/fields/*")
set(Leaks "")
foreach(Source ${Sources})
  file(STRINGS "${Source}" Lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*models/engine/")
  foreach(Line ${Lines})
    file(RELATIVE_PATH Name "${ROOT}" "${Source}")
    list(APPEND Leaks "${Name}: ${Line}")
  endforeach()
endforeach()
if(Leaks)
  list(JOIN Leaks "\n" Report)
  message(FATAL_ERROR "the engine is included outside models/:\n${Report}")
endif()
list(LENGTH Sources Count)
message(STATUS "${Count} files of ui/ and fields/ include nothing of models/engine/")
