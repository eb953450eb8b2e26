# The installed programs live in one private folder with the module they
# load from beside themselves (TAMBLO_INSTALL_DIR); the usual folder for
# commands gets a symbolic link to each. Relative, so the installed tree can
# move as a whole; the program still finds its own folder, as the link is
# followed to the real file.
function(tamblo_install_launcher program)
  file(RELATIVE_PATH target /${CMAKE_INSTALL_BINDIR} /${TAMBLO_INSTALL_DIR}/${program})
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ${target} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)
  ")
endfunction()
