# The compiler warnings of our own code, in one place: every target of ours links this privately.
# (The JUCE module library is compiled with -w instead; its warnings are not ours to fix.)
add_library (vexa_warnings INTERFACE)
target_compile_options (vexa_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
