# Install rules: `cmake --install build --prefix P` lays the game out as a Linux desktop expects.
#   P/bin/quen                                   the game (finds P/share/quen from its own place)
#   P/share/quen/                                the assets: screens, tables, pictures, sounds
#   P/share/applications/quen.desktop            the launcher
#   P/share/icons/hicolor/{scalable,256x256}/apps the icon, as SVG and as the 256 px PNG
#   P/share/metainfo/org.quen.quen.metainfo.xml  the AppStream description
include(GNUInstallDirs)

install(TARGETS quen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quen)
install(FILES ${PROJECT_SOURCE_DIR}/dist/quen.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/quen.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/quen-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quen.png)
configure_file(${PROJECT_SOURCE_DIR}/dist/org.quen.quen.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/org.quen.quen.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/org.quen.quen.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
