# purchase_render(MODE TOOL IN OUT): adds the command that makes OUT from IN
# with man/render.cmake, gzipped (MODE gzip, TOOL gzip) or as plain text
# (MODE text, TOOL groff).
include_guard(GLOBAL)

function(purchase_render mode tool in out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DTOOL=${tool} -DIN=${in} -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/man/render.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/man/render.cmake
    COMMENT "Making ${out}")
endfunction()
