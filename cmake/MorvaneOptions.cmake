# Warnings and sanitizers for the project's own targets only; a parent project that adds this
# one with add_subdirectory() keeps its own flags.
add_compile_options(-Wall -Wextra)

# Checked string and memory calls in optimised builds, as Debian builds its own packages; the
# sanitizer builds check the same things their own way.
if(NOT MORVANE_SANITIZE)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo>:-D_FORTIFY_SOURCE=2>)
endif()

if(MORVANE_SANITIZE)
  add_compile_options(-fsanitize=${MORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${MORVANE_SANITIZE})
endif()

# Fuzzing builds instrument every library for coverage; the targets add the fuzzer's own main.
if(MORVANE_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Targets of the project see each other's headers as "folder/Header.h" from the project root.
function(morvane_library target)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
endfunction()
