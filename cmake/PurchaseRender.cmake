# purchase_render(GROFF IN OUT): adds the command that makes OUT, the manual
# page IN as plain text, with man/render.cmake.
include_guard(GLOBAL)

function(purchase_render tool in out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${tool} -DIN=${in} -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/man/render.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/man/render.cmake
    COMMENT "Making ${out}")
endfunction()
