# The C library's float trigonometry rounds differently on the desktop and in the browser, so the
# engine defines it for the whole program (src/engine/core/FloatTrig.h). Called on the engine's
# library by every build (the desktop's and the browser's): the executables that link it take the
# definitions even before a caller of their own needs them, and the desktop's export them so that
# the shared physics library's calls reach them as well. No fused multiply-adds in that file: a
# machine that has them would round its sums differently.
function(bocce_use_float_trig engine_target)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/engine/core/FloatTrig.cpp
                              PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
  foreach(name sinf cosf sincosf tanf asinf acosf atanf atan2f)
    target_link_options(${engine_target} INTERFACE "LINKER:--undefined=${name}")
    if(NOT EMSCRIPTEN)
      target_link_options(${engine_target} INTERFACE "LINKER:--export-dynamic-symbol=${name}")
    endif()
  endforeach()
endfunction()
