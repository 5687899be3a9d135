# The boundary tests: a file of one library that includes one header, compiled with that
# library's include directories. An include that points the wrong way must not be found; one
# the layering allows must compile (so a probe that is broken cannot pass for a blocked include).
#   library | header | blocked or allowed
set(cupcake_boundary_cases
  "engine_core|engine/ui/Widget.h|blocked"
  "engine_pictures|engine/ui/Picture.h|blocked"
  "engine_ui|engine/render/UiRenderer.h|blocked"
  "engine_render|engine/platform/FrameDrawing.h|blocked"
  "engine_platform|game/shell/GameState.h|blocked"
  "engine_core|services/KivUtilities.h|blocked"
  "services|game/shell/GameState.h|blocked"
  "game_shell|app/GameApp.h|blocked"
  "game_steps|game/eating/CanvasSurface.h|blocked"
  "server|engine/core/Log.h|blocked"
  "engine_render|engine/ui/Widget.h|allowed"
  "engine_ui|engine/pictures/Pictures.h|allowed"
  "game_decoration|game/eating/CanvasSurface.h|allowed"
  "game_shell|services/KivUtilities.h|allowed"
  "app|game/shell/GameState.h|allowed"
  "server|engine/core/LogText.h|allowed")

separate_arguments(boundary_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
foreach(case ${cupcake_boundary_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 library)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  string(MAKE_C_IDENTIFIER "${library}_includes_${header}" name)
  set(probe ${CMAKE_BINARY_DIR}/boundaries/${name})
  file(WRITE ${probe}.cpp "#include \"${header}\"\n")
  file(GENERATE OUTPUT ${probe}.rsp CONTENT "-I$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,\n-I>\n")
  add_test(NAME boundary.${name}
           COMMAND ${CMAKE_CXX_COMPILER} ${boundary_flags} -std=c++20 -fsyntax-only @${probe}.rsp ${probe}.cpp)
  if(expected STREQUAL "blocked")
    string(REPLACE "." "\\." pattern "${header}")
    set_tests_properties(boundary.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}: No such file or directory|'${pattern}' file not found")
  endif()
endforeach()
