# The run-time path of an installed program or module: the installed library folder, relative
# to the folder the file is installed into ($ORIGIN/../lib for bin/), so an installation finds
# its own libraries wherever its prefix is (`cmake --install <build> --prefix <dir>`, DESTDIR).
#
#   vomtel_install_rpath(<target> <install folder, as given to install()>)
function(vomtel_install_rpath target destination)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(rpath "${CMAKE_INSTALL_LIBDIR}")
  else()
    file(RELATIVE_PATH up "/prefix/${destination}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
    if(up STREQUAL "")
      set(rpath "$ORIGIN")
    else()
      set(rpath "$ORIGIN/${up}")
    endif()
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endfunction()
