# One static library per source folder; every .cpp below the folder (but app/ and fft/, which
# are built elsewhere) is part of it. JUCE names the JUCE library it builds on: vexa_juce_gui
# unless given (vexa_juce_audio for code without windows or graphics).
function (vexa_add_folder_library target folder)
    cmake_parse_arguments (ARG "" "JUCE" "LINK" ${ARGN})
    if (NOT ARG_JUCE)
        set (ARG_JUCE vexa_juce_gui)
    endif()
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    list (FILTER sources EXCLUDE REGEX "^${folder}/(app|fft)/")
    if (NOT sources)
        add_library (${target} INTERFACE)
        target_include_directories (${target} INTERFACE "${folder}")
        target_link_libraries (${target} INTERFACE ${ARG_LINK} ${ARG_JUCE})
        return()
    endif()
    add_library (${target} STATIC ${sources})
    target_include_directories (${target} PUBLIC "${folder}")
    target_link_libraries (${target} PUBLIC ${ARG_LINK} ${ARG_JUCE})
    target_link_libraries (${target} PRIVATE vexa_warnings)
endfunction()

# A GoogleTest executable from every .cpp of a test folder; each test case is its own ctest entry.
function (vexa_add_test_suite target folder)
    cmake_parse_arguments (ARG "" "" "LINK;LABELS" ${ARGN})
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if (NOT sources)
        # Only code that does not exist yet (a library without sources) may go untested.
        set (tested "")
        foreach (library IN LISTS ARG_LINK)
            get_target_property (type ${library} TYPE)
            if (NOT type STREQUAL "INTERFACE_LIBRARY")
                list (APPEND tested ${library})
            endif()
        endforeach()
        if (tested)
            message (FATAL_ERROR "No test sources in ${folder}: the suite ${target} of ${tested} must exist")
        endif()
        return()
    endif()
    add_executable (${target} ${sources})
    target_link_libraries (${target} PRIVATE ${ARG_LINK} vexa_test_main)
    target_compile_definitions (${target} PRIVATE
        VEXA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VEXA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_link_libraries (${target} PRIVATE vexa_warnings)
    gtest_discover_tests (${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 900)
endfunction()
