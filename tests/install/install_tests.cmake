# The installed tree: `cmake --install` into a scratch prefix, then every expected file and
# nothing else, and the installed `rwd` reporting the project's version.
add_test(NAME install_tree
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION}
    -DGUI=${RWD_GUI}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.cmake)

# The menu entry must pass the desktop's own validator; skipped where it is not installed.
add_test(NAME desktop_entry_valid
  COMMAND sh -c "command -v desktop-file-validate >/dev/null || exit 77; desktop-file-validate \"$0\""
    ${PROJECT_SOURCE_DIR}/packaging/rwd-suite.desktop)
set_tests_properties(desktop_entry_valid PROPERTIES SKIP_RETURN_CODE 77)
