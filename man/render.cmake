# Turns a manual page, or the changelog, into what an installation holds:
# gzipped at the highest compression, without name or time stamp (MODE
# gzip), or a page as plain text for systems without man (MODE text).
#
#   cmake -DMODE=gzip|text -DTOOL=... -DIN=page.1 -DOUT=... -P render.cmake
if(MODE STREQUAL "gzip")
  set(command ${TOOL} -9 -n -c)
else()
  set(command ${TOOL} -t -man -Tascii -P-cbu)
endif()
execute_process(COMMAND ${command} INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "${TOOL} could not render ${IN}")
endif()
file(RENAME ${OUT}.part ${OUT})
