# Warnings apply to our own targets only (third-party headers come in as SYSTEM).
option(TOLVEK_WERROR "Treat warnings in our own code as errors" OFF)
function(tolvek_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TOLVEK_WERROR}>:-Werror>)
endfunction()
