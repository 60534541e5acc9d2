# Installs the build into PREFIX and compares the installed files with what the suite ships.
# Run by CTest: cmake -DBUILD_DIR= -DPREFIX= -DSOURCE_DIR= -DVERSION= -DGUI= -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(doc share/doc/rwd-suite)
set(expected bin/rwd ${doc}/README.md ${doc}/examples/dispensazioni_demo.xlsx)
file(GLOB docs RELATIVE "${SOURCE_DIR}/docs" "${SOURCE_DIR}/docs/*.md")
foreach(name IN LISTS docs)
  list(APPEND expected ${doc}/${name})
endforeach()
file(GLOB_RECURSE guide RELATIVE "${SOURCE_DIR}/docs/guide" "${SOURCE_DIR}/docs/guide/*")
foreach(name IN LISTS guide)
  list(APPEND expected ${doc}/guida/${name})
endforeach()
if(GUI)
  list(APPEND expected bin/rwd-suite share/applications/rwd-suite.desktop
       share/icons/hicolor/scalable/apps/rwd-suite.svg)
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files differ\n  expected: ${expected}\n  installed: ${installed}")
endif()

execute_process(COMMAND "${PREFIX}/bin/rwd" --version RESULT_VARIABLE result
                OUTPUT_VARIABLE version_text OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT version_text STREQUAL "rwd ${VERSION}")
  message(FATAL_ERROR "installed rwd --version gave '${version_text}' (exit ${result})")
endif()

# The installed rwd finds the installed guide, not the source tree's.
execute_process(COMMAND "${PREFIX}/bin/rwd" --help OUTPUT_VARIABLE help_text)
string(FIND "${help_text}" "\nGuida utente (HTML): ${PREFIX}/${doc}/guida/index.html\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "installed rwd --help does not name the installed guide:\n${help_text}")
endif()

if(GUI)
  # The menu starts the installed program and shows the installed icon.
  file(STRINGS "${PREFIX}/share/applications/rwd-suite.desktop" exec REGEX "^Exec=")
  file(STRINGS "${PREFIX}/share/applications/rwd-suite.desktop" icon REGEX "^Icon=")
  if(NOT exec STREQUAL "Exec=rwd-suite" OR NOT icon STREQUAL "Icon=rwd-suite")
    message(FATAL_ERROR "desktop entry names '${exec}' and '${icon}'")
  endif()
endif()
