# The test build instruments all of our code; third-party libraries stay as
# Debian ships them. Halting on the first report makes a finding fail the test.
if(TOLVEK_SANITIZE AND TOLVEK_TSAN)
  message(FATAL_ERROR "TOLVEK_SANITIZE and TOLVEK_TSAN exclude each other")
endif()
if(TOLVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TOLVEK_TSAN)
  add_compile_options(-fsanitize=thread -g -O1)
  add_link_options(-fsanitize=thread)
endif()
