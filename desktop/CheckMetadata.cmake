# What a software centre and the MIME database read, as they read it from
# the installed tree: the metainfo on its own (strict: any issue above
# pedantic fails), then the tree `cmake --install` puts in STAGE, where the
# metainfo must find the desktop entry it names and its icon, and the MIME
# database must take the package's types.
cmake_minimum_required(VERSION 3.25)
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message(STATUS "${what}:\n${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status})")
  endif()
endfunction()

run("the metainfo" ${APPSTREAMCLI} validate --strict --no-net ${METAINFO})
file(REMOVE_RECURSE ${STAGE})
run("the install" ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
run("the installed tree" ${APPSTREAMCLI} validate-tree --strict --no-net ${STAGE})
if(UPDATE_MIME_DATABASE)
  run("the MIME types" ${UPDATE_MIME_DATABASE} ${STAGE}/usr/share/mime)
  file(STRINGS ${STAGE}/usr/share/mime/globs globs REGEX "^application/vnd.rar:")
  if(NOT "application/vnd.rar:*.r00" IN_LIST globs OR NOT "application/vnd.rar:*.rar" IN_LIST globs)
    message(FATAL_ERROR "the MIME database did not take the RAR globs: ${globs}")
  endif()
endif()
