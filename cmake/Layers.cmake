# The layers of the program and what each may use. This table is the one place the rule
# lives: tachora_layer() links each library to exactly these layers and gives it a public
# include directory holding only its own headers, so an include of a header from a layer the
# table does not allow fails to compile; the test layer_check (cmake/CheckLayers.cmake) also
# catches a forbidden include written relative to the including file.
set(TACHORA_LAYER_USES_common "")
set(TACHORA_LAYER_USES_platform common)
set(TACHORA_LAYER_USES_display common)
set(TACHORA_LAYER_USES_settings platform common)
set(TACHORA_LAYER_USES_link settings display platform common)
set(TACHORA_LAYER_USES_triplog display platform common)
set(TACHORA_LAYER_USES_trip triplog link settings display platform common)
set(TACHORA_LAYER_USES_host display platform common)
set(TACHORA_LAYER_USES_app host trip triplog link settings display platform common)
set(TACHORA_LAYER_USES_instruments "")
set(TACHORA_LAYER_USES_ui app instruments host trip triplog link settings display platform common)

set(TACHORA_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)
set(TACHORA_LAYER_MANIFEST ${CMAKE_BINARY_DIR}/layers/manifest.cmake)
file(REMOVE_RECURSE ${TACHORA_LAYER_INCLUDE_ROOT})
file(WRITE ${TACHORA_LAYER_MANIFEST} "# Written by cmake/Layers.cmake: each layer's files and uses.\n")

# tachora_layer(<layer>): the library tachora_<layer>, already added with its sources, gets
# its own include directory (its headers under their paths below src/) and links the layers
# it may use. Qt modules are linked by the caller.
function(tachora_layer layer)
    if(NOT DEFINED TACHORA_LAYER_USES_${layer})
        message(FATAL_ERROR "tachora_layer: ${layer} is not in cmake/Layers.cmake")
    endif()
    set(target tachora_${layer})
    set(includeDir ${TACHORA_LAYER_INCLUDE_ROOT}/${layer})
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(h|cpp)$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND files ${path})
        if(source MATCHES "\\.h$")
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${path})
            get_filename_component(linkDir ${includeDir}/${relative} DIRECTORY)
            file(MAKE_DIRECTORY ${linkDir})
            # A system without symbolic links gets copies, refreshed when the header changes.
            file(CREATE_LINK ${path} ${includeDir}/${relative} SYMBOLIC RESULT linked)
            if(NOT linked STREQUAL "0")
                configure_file(${path} ${includeDir}/${relative} COPYONLY)
            endif()
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${includeDir})
    foreach(used IN LISTS TACHORA_LAYER_USES_${layer})
        target_link_libraries(${target} PUBLIC tachora_${used})
    endforeach()
    file(APPEND ${TACHORA_LAYER_MANIFEST}
        "list(APPEND LAYERS ${layer})\n"
        "set(LAYER_USES_${layer} \"${TACHORA_LAYER_USES_${layer}}\")\n"
        "set(LAYER_FILES_${layer} \"${files}\")\n")
endfunction()
