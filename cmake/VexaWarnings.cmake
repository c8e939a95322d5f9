# The compiler warnings of our own code, in one place: every target of ours links this privately.
# (The JUCE module library is compiled with -w instead, and its headers come in as system headers;
# their warnings are not ours to fix.)
option (VEXA_WERROR "Treat the warnings of our own code as errors" OFF)

add_library (vexa_warnings INTERFACE)
target_compile_options (vexa_warnings INTERFACE
    -Wall
    -Wextra
    -Wno-unused-parameter
    -Wshadow
    -Wnon-virtual-dtor
    -Woverloaded-virtual
    -Wcast-align
    -Wzero-as-null-pointer-constant
    -Wconversion
    -Wsign-conversion)

if (VEXA_WERROR)
    target_compile_options (vexa_warnings INTERFACE -Werror)
endif()
