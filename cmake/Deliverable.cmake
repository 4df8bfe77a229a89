# One deliverable = one loadable module built from the shared libraries plus
# the code that differs per product, compiled with its BuildVariant.
#   tolvek_add_deliverable(NAME <file name> VARIANT <OndrafelPro|Kalivrant> SOURCES ...)
# makes <NAME>_code (a static, position-independent library with the
# variant's own code, which tests link directly) and the module <NAME>.so.
function(tolvek_add_deliverable)
  cmake_parse_arguments(D "" "NAME;VARIANT" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${D_NAME}_code STATIC ${D_SOURCES})
  target_compile_definitions(${D_NAME}_code PUBLIC TOLVEK_BUILD_VARIANT=${D_VARIANT})
  target_link_libraries(${D_NAME}_code PUBLIC ${D_LIBRARIES})
  tolvek_warnings(${D_NAME}_code)

  # The exported symbols live in the module itself: an archive member that
  # nothing references would not be linked in.
  add_library(${D_NAME} MODULE
    ${PROJECT_SOURCE_DIR}/plugin/deliverable/entry_point.cpp
    ${PROJECT_SOURCE_DIR}/plugin/deliverable/plugin_resource.cpp)
  set_target_properties(${D_NAME} PROPERTIES PREFIX "" OUTPUT_NAME ${D_NAME})
  target_link_libraries(${D_NAME} PRIVATE ${D_NAME}_code)
  set(script ${PROJECT_SOURCE_DIR}/plugin/deliverable/exports.map)
  target_link_options(${D_NAME} PRIVATE
    -Wl,--version-script=${script} -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  set_target_properties(${D_NAME} PROPERTIES LINK_DEPENDS ${script})
  tolvek_warnings(${D_NAME})
endfunction()
