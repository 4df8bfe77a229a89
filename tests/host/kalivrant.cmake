# Tolvek Kalivrant through the host, alone and beside Tolvek Ondrafel Pro.
tolvek_test(host_kalivrant_test
  SOURCES kalivrant_identity_test.cpp two_deliverables_test.cpp ${TOLVEK_GOLDEN_PARAMS}
    ${PROJECT_SOURCE_DIR}/tests/support/golden_kalivrant_param_table.cpp
  LIBRARIES fxhost_core
  RUNS ONDRAFEL_PLUGIN Tolvek_OndrafelPro KALIVRANT_PLUGIN Tolvek_Kalivrant)

# The commands a user runs, end to end.
add_test(NAME fxhost_info_kalivrant COMMAND fxhost info $<TARGET_FILE:Tolvek_Kalivrant>)
set_tests_properties(fxhost_info_kalivrant PROPERTIES PASS_REGULAR_EXPRESSION
  "name: Tolvek Kalivrant\nmatch name: Tolvek Kalivrant\n.*about: Kalivrant AE V1.1 CS6\\\\r.*Effect MP Compatible 6 / Tolvek Kalivrant = 0")
add_test(NAME fxhost_params_kalivrant COMMAND fxhost params $<TARGET_FILE:Tolvek_Kalivrant>)
set_tests_properties(fxhost_params_kalivrant PROPERTIES PASS_REGULAR_EXPRESSION
  "153  CHECKBOX +1255 .*224  GROUP_END +1172 .*registered after 225 parameters")
add_test(NAME fxhost_params_kalivrant_json
  COMMAND fxhost params $<TARGET_FILE:Tolvek_Kalivrant> --json)
set_tests_properties(fxhost_params_kalivrant_json PROPERTIES PASS_REGULAR_EXPRESSION
  "\"index\": 224.*\"after_param_count\": 225")
add_test(NAME fxhost_scene_check_kalivrant COMMAND fxhost scene $<TARGET_FILE:Tolvek_Kalivrant>
  ${PROJECT_SOURCE_DIR}/examples/demo_kalivrant.scene.json --check)
set_tests_properties(fxhost_scene_check_kalivrant PROPERTIES PASS_REGULAR_EXPRESSION
  "225 parameters\nhidden groups:\n  5 Grid\n  10 Editing Controls\n  11 Auto Tangents\n  45 Grid Control Points\n  46 Row 0\n  63 Row 1\n  80 Row 2\n  97 Row 3\n  114 Row 4\n  185 Grid and Controls Colors\nhidden parameters:\n  6 Rows\n.*  189 Anchor Color\n  191 Grid and Controls\ndisabled controls: none")

# Both deliverables rendering in one process, alternately, through the
# host's frame request.
tolvek_test(host_two_deliverables_render_gl_test
  SOURCES two_deliverables_render_gl_test.cpp
  LIBRARIES fxhost_core
  RUNS ONDRAFEL_PLUGIN Tolvek_OndrafelPro KALIVRANT_PLUGIN Tolvek_Kalivrant)
tolvek_host_links_only_what_it_uses(host_two_deliverables_render_gl_test)

# A quarter twist turns part of the sheet edge-on to the camera; the frame
# used to spin there forever, so it must end within the time limit. The
# limit only tells a frame that never ends from one that does: it is far
# above what the frame takes (15 to 20 s on a loaded machine), so that a
# slow or busy machine does not fail it.
add_test(NAME fxhost_render_kalivrant_quarter_twist
  COMMAND fxhost render $<TARGET_FILE:Tolvek_Kalivrant>
    ${CMAKE_CURRENT_SOURCE_DIR}/scenes/kalivrant_quarter_twist.scene.json
    -o ${CMAKE_CURRENT_BINARY_DIR}/kalivrant_quarter_twist.png)
set_tests_properties(fxhost_render_kalivrant_quarter_twist PROPERTIES TIMEOUT 900
  PASS_REGULAR_EXPRESSION "info: [0-9.]+ K triangles")

# Its frames through the host's frame request: what only its wiring adds.
tolvek_test(host_kalivrant_frame_gl_test
  SOURCES kalivrant_frame_gl_test.cpp
  LIBRARIES fxhost_core
  RUNS KALIVRANT_PLUGIN Tolvek_Kalivrant)
