# Compile options of our own targets: the warning set, and the sanitizers of a sanitizer build.
add_library(velmora_flags INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(velmora_flags INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion -Wformat=2)
endif()

# Our own targets also carry the sanitizer flags of a sanitizer build.
target_compile_options(velmora_flags INTERFACE ${VELMORA_SANITIZER_FLAGS})
