# Writes the uninstaller's list of what the setup program installs: a Delete line for every file
# of the installed tree and an RMDir line for every folder, deepest first, so the uninstaller
# removes exactly those and leaves anything else a user put in the folder.
#   cmake -DSTAGE=<installed tree> -DOUT=<file> -P NsisFileList.cmake
if(NOT STAGE OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DSTAGE=dir -DOUT=file -P NsisFileList.cmake")
endif()
file(GLOB_RECURSE files RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT files)
set(lines "; Written by NsisFileList.cmake from ${STAGE}\n")
set(dirs)
foreach(f IN LISTS files)
    string(REPLACE "/" "\\" winPath "${f}")
    string(APPEND lines "Delete \"$INSTDIR\\${winPath}\"\n")
    get_filename_component(dir "${f}" DIRECTORY)
    while(dir)
        list(APPEND dirs "${dir}")
        get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES dirs)
list(SORT dirs ORDER DESCENDING) # a folder sorts after its parent, so this is deepest first
foreach(d IN LISTS dirs)
    string(REPLACE "/" "\\" winPath "${d}")
    string(APPEND lines "RMDir \"$INSTDIR\\${winPath}\"\n")
endforeach()
file(WRITE "${OUT}" "${lines}")
