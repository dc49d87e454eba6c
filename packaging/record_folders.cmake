# Run by `cmake --install` before it writes a file: every folder the install is about to write in,
# and each of its parents, that is not there yet is added to the build folder's record, so that
# uninstall.cmake later removes the folders an install made and no other. The record holds the
# paths without DESTDIR, as the install's manifest does.
# Set by the install rule: VEKTREL_FOLDERS (relative to the prefix, or absolute), VEKTREL_RECORD.
set(made)
foreach(folder IN LISTS VEKTREL_FOLDERS)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    string(REPLACE "/" ";" parts "${folder}")
    set(path "")
    foreach(part IN LISTS parts)
        if(part STREQUAL "")
            continue()
        endif()
        set(path "${path}/${part}")
        if(NOT IS_DIRECTORY "$ENV{DESTDIR}${path}")
            list(APPEND made "${path}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES made)
foreach(path IN LISTS made)
    file(APPEND "${VEKTREL_RECORD}" "${path}\n")
endforeach()
