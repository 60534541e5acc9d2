# Install rules and the Debian package (`make package`). Destinations are relative, so any
# --prefix works; the package installs under /usr.
include(GNUInstallDirs)

set(RWD_PACKAGE_NAME rwd-suite)
set(RWD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${RWD_PACKAGE_NAME})
set(RWD_PACKAGE_MAINTAINER "RWD Suite maintainers <maintainers@users.noreply.c-seed-c9d52fdd.example>"
    CACHE STRING "Maintainer written into the Debian package")

install(TARGETS rwd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${RWD_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${RWD_DOC_DIR} FILES_MATCHING PATTERN "*.md"
        PATTERN guide EXCLUDE)
# The user guide, where the installed suite and `rwd --help` look for it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${RWD_DOC_DIR}/guida)
install(FILES ${PROJECT_SOURCE_DIR}/examples/dispensazioni_demo.xlsx DESTINATION ${RWD_DOC_DIR}/examples)

if(RWD_GUI)
  install(TARGETS rwd_suite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${RWD_PACKAGE_NAME}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${RWD_PACKAGE_NAME}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # A package without the windows would not be the suite.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ${RWD_PACKAGE_NAME})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop suite for real-world drug-treatment data")
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
      "RWD Suite prepares and analyses real-world data on drug treatments from .xlsx workbooks of\n"
      "dispensing records: aggregation, pseudonymisation, enrollment curve, time to treatment\n"
      "discontinuation, adherence (MPR, PDC) and cohort description. The windows are in Italian;\n"
      "the rwd command line gives the same figures as JSON for scripted analyses.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RWD_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt loads its window-system plugins at run time, out of dpkg-shlibdeps' sight.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
  # Italian texts on Qt's own buttons and the emoji of the sidebar.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-color-emoji, fonts-dejavu-core")
  include(CPack)
endif()
