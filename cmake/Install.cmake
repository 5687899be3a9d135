# The installed layout (GNUInstallDirs): bin/cupcake, its modules in lib/cupcake/, its assets in
# share/cupcake/ (the program finds both from its own folder), the desktop entry, the icon and
# the AppStream metadata; and CPack's .deb of it, whose dependencies come from dpkg-shlibdeps.
set(CUPCAKE_HOMEPAGE "https://kiv.example.org/cupcake" CACHE STRING
    "The game's web page; the AppStream screenshots are its screenshots/ (docs/screenshots)")
set(app_id com.kiv.cupcakemaker)

install(TARGETS cupcake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_property(loadable_modules GLOBAL PROPERTY CUPCAKE_LOADABLE_MODULES)
if(loadable_modules)
  install(TARGETS ${loadable_modules} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/cupcake)
endif()
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cupcake PATTERN README.md EXCLUDE)
install(FILES packaging/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/cupcake.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${app_id}.svg)
configure_file(packaging/${app_id}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cupcake)
set(CPACK_PACKAGE_VENDOR Kiv)
set(CPACK_PACKAGE_CONTACT "Kiv <games@kiv.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bake, decorate and eat cupcakes: a baking game for young children")
set(CPACK_PACKAGE_HOMEPAGE_URL ${CUPCAKE_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
