# Installs the build into a scratch prefix and checks that the program, its
# manual page, the licence and the examples arrive, as the Debian package
# lays them out.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(installed
    bin/fravlin share/man/man1/fravlin.1.gz
    share/doc/fravlin/README.md share/doc/fravlin/copyright share/doc/fravlin/changelog.gz
    share/doc/fravlin/examples/response.txt share/doc/fravlin/examples/excitation.txt
    share/doc/fravlin/examples/plot-frf.gp)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "${installed} was not installed")
  endif()
endforeach()
# The page must be the current one, gzipped whole.
execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man1/fravlin.1.gz"
                OUTPUT_VARIABLE page RESULT_VARIABLE status)
file(READ "${SOURCE_DIR}/fravlin.1" source_page)
if(NOT status EQUAL 0 OR NOT page STREQUAL source_page)
  message(FATAL_ERROR "share/man/man1/fravlin.1.gz is not fravlin.1 gzipped")
endif()
file(READ "${PREFIX}/share/doc/fravlin/copyright" copyright)
if(NOT copyright MATCHES "License: Expat\n Permission is hereby granted")
  message(FATAL_ERROR "share/doc/fravlin/copyright does not carry the licence")
endif()
file(REMOVE_RECURSE "${PREFIX}")
