# Each module is reached as "<module>/file.h" through an include root of its
# own: a folder in the build tree holding one link to the module's sources.
# A target sees exactly the modules it links, so including a module that the
# target does not depend on fails to compile.
#   tolvek_include_root(<target> <PUBLIC|INTERFACE> <module folder>)
function(tolvek_include_root target scope module)
  get_filename_component(name ${module} NAME)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${module} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
  # A header's __FILE__ reads as the module's own path ("engine/x.h").
  target_compile_options(${target} ${scope} -fmacro-prefix-map=${root}/=)
endfunction()
