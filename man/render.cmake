# Turns a manual page into plain text, for systems without man.
#
#   cmake -DTOOL=groff -DIN=page.1 -DOUT=page.txt -P render.cmake
execute_process(COMMAND ${TOOL} -t -man -Tascii -P-cbu INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "${TOOL} could not render ${IN}")
endif()
file(RENAME ${OUT}.part ${OUT})
