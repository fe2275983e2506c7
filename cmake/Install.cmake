# `cmake --install`: the bridge library and the two stand-ins it is built against, their
# headers, the quorviz tool and its man pages, and a CMake package: find_package(QuorViz) gives
# QuorViz::quorviz (which brings the kernel and visualization-core stand-ins along).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORVIZ_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuorViz)

# Installed libraries find each other beside themselves; the tool finds them one folder up.
set_target_properties(quorviz quor_kernel qel_vizcore PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quorviz quor_kernel qel_vizcore quor_win32
        EXPORT QuorVizTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/QuorViz platform/kernel/include/QuorKernel platform/vizcore/include/QELVizCore
                  platform/win32/include/QuorWin32
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET quorviz_cli)
  set_target_properties(quorviz_cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS quorviz_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES docs/quorviz.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES docs/quorviz-model.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
endif()

install(EXPORT QuorVizTargets NAMESPACE QuorViz:: DESTINATION ${QUORVIZ_PACKAGE_DIR})
configure_package_config_file(cmake/QuorVizConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/QuorVizConfig.cmake
                              INSTALL_DESTINATION ${QUORVIZ_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuorVizConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuorVizConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/QuorVizConfigVersion.cmake
        DESTINATION ${QUORVIZ_PACKAGE_DIR})
