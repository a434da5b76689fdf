# What a consumer of an installed library finds: a pkg-config file (NAME.pc) and a CMake
# package (NAMEConfig.cmake with its version file and the imported target NAME::NAME, from the
# export set NAMETargets). Both are relocatable: they find their prefix from where they are
# installed, so `cmake --install <build> --prefix <dir>` and a DESTDIR staging give working
# files. The templates are cmake/NAME.pc.in and cmake/NAMEConfig.cmake.in.
#
#   vomtel_install_package(<name> <version>)
include(CMakePackageConfigHelpers)

function(vomtel_install_package name version)
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set(templates ${PROJECT_SOURCE_DIR}/cmake)

  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${cmake_dir})
  configure_package_config_file(${templates}/${name}Config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    VERSION ${version} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake DESTINATION ${cmake_dir})

  # pkg-config paths relative to the .pc file's own folder, unless a folder was given absolute.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up /${pkgconfig_dir} /)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(pc_prefix "\${pcfiledir}/${up}")
  endif()
  foreach(kind libdir includedir)
    string(TOUPPER "${kind}" upper)
    set(dir "${CMAKE_INSTALL_${upper}}")
    if(IS_ABSOLUTE "${dir}")
      set(pc_${kind} "${dir}")
    else()
      set(pc_${kind} "\${prefix}/${dir}")
    endif()
  endforeach()
  set(pc_version ${version})
  configure_file(${templates}/${name}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pkgconfig_dir})
endfunction()
