# Run by `cmake --install` before it installs anything: creates the folders the install needs,
# 0755 whatever the umask (CMake's own default permissions are masked by it), and writes to
# FOLDER_RECORD those it created, so that `uninstall` takes back those and no folder that was
# there before. FOLDERS are the install's destinations, relative to the prefix or absolute.
set(destdir "$ENV{DESTDIR}")
set(destinations)
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    file(TO_CMAKE_PATH "${destdir}${folder}" folder)
    list(APPEND destinations "${folder}")
endforeach()

# Every missing folder on the way to each destination, the destination included.
set(created)
foreach(folder IN LISTS destinations)
    while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
        list(APPEND created "${folder}")
        get_filename_component(parent "${folder}" DIRECTORY)
        if(parent STREQUAL folder)
            break()
        endif()
        set(folder "${parent}")
    endwhile()
endforeach()

# An install over an earlier one finds that one's folders in place: they stay the earlier
# install's, and so this one's, as long as they lie on the way to this install's destinations.
if(EXISTS "${FOLDER_RECORD}")
    file(STRINGS "${FOLDER_RECORD}" earlier)
    foreach(folder IN LISTS earlier)
        foreach(destination IN LISTS destinations)
            string(FIND "${destination}/" "${folder}/" at)
            if(at EQUAL 0 AND IS_DIRECTORY "${folder}")
                list(APPEND created "${folder}")
                break()
            endif()
        endforeach()
    endforeach()
endif()
list(REMOVE_DUPLICATES created)
# Parents before their children: each is made, then given its mode, before the next.
set(making ${created})
list(SORT making)
foreach(folder IN LISTS making)
    if(NOT IS_DIRECTORY "${folder}")
        file(MAKE_DIRECTORY "${folder}")
        file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
list(JOIN created "\n" lines)
if(lines)
    string(APPEND lines "\n")
endif()
file(WRITE "${FOLDER_RECORD}" "${lines}")
