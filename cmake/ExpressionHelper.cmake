# A program of the build that runs the host's code in-process, and with it
# expressions, names the helper the build made (fxhost runs only the one
# beside it).
function(tolvek_names_expression_helper target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host/expressions/helper_of_the_build.cpp)
  add_dependencies(${target} fxhost-expressions)
  target_compile_definitions(${target} PRIVATE
    EXPRESSION_HELPER_PROGRAM="$<TARGET_FILE:fxhost-expressions>")
endfunction()
