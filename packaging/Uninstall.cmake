# Removes the files that install_manifest.txt (MANIFEST) lists, under DESTDIR when the
# environment sets it, as the install put them there; then the folders of the package's own
# name that are left empty. Files the manifest lists that are already gone are reported, not
# an error.
#   cmake -D MANIFEST=BUILD/install_manifest.txt -P Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(destdir "$ENV{DESTDIR}")
set(folders)
foreach(file IN LISTS installed)
    set(path "${destdir}${file}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
        message(STATUS "Removing ${path}")
        file(REMOVE "${path}")
        if(IS_SYMLINK "${path}" OR EXISTS "${path}")
            message(FATAL_ERROR "Cannot remove ${path}")
        endif()
        get_filename_component(folder "${path}" DIRECTORY)
        list(APPEND folders "${folder}")
    else()
        message(STATUS "Already gone: ${path}")
    endif()
endforeach()
# Shared folders (bin, share/applications, ...) stay; libexec/tessaro and share/doc/tessaro
# belong to the package alone.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
    get_filename_component(name "${folder}" NAME)
    file(GLOB left "${folder}/*")
    if(name STREQUAL "tessaro" AND NOT left)
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
