# The folders of src/ as libraries, linked the ways the table of allowed
# includes in docs/DESIGN.md allows: the build reads the same table that
# scripts/check_includes reads, so a direction is written once.
#
# quorvel_read_folder_table(<design page>) sets, in the caller's scope:
#   quorvel_folders                 every folder of the table (bridges/common as named)
#   quorvel_allowed_<name>          the folders the row of <name> allows, both columns
# where <name> is the folder with "/" as "_" (bridges_common).
function(quorvel_read_folder_table design)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${design})
  file(READ ${design} text)
  string(FIND "${text}" "<!-- allowed includes" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "No table of allowed includes in ${design}")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  # The table: the first run of lines that begin with "|" after the marker.
  string(REGEX MATCH "\n(\\|[^\n]*\n)+" table "${text}")
  if(table MATCHES "[;[]")
    message(FATAL_ERROR "The table of allowed includes in ${design} holds \";\" or \"[\"")
  endif()
  string(REGEX MATCHALL "\\|[^\n]*" rows "${table}")
  set(folders)
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|")
      continue()
    endif()
    set(folder_cell "${CMAKE_MATCH_1}")
    set(allowed_cells "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
    # The header and the rule under it name no folder in backticks.
    string(REGEX MATCHALL "`[^`]+`" folder "${folder_cell}")
    list(LENGTH folder count)
    if(NOT count EQUAL 1)
      continue()
    endif()
    string(REPLACE "`" "" folder "${folder}")
    string(REGEX MATCHALL "`[^`]+`" allowed "${allowed_cells}")
    string(REPLACE "`" "" allowed "${allowed}")
    string(REPLACE "/" "_" name ${folder})
    list(APPEND folders ${folder})
    set(quorvel_allowed_${name} ${allowed} PARENT_SCOPE)
    set(allowed_${name} ${allowed})
  endforeach()
  if(NOT folders)
    message(FATAL_ERROR "The table of allowed includes in ${design} has no rows")
  endif()
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${folder})
      message(FATAL_ERROR "${design}: the table names `${folder}`, which is no folder of src/")
    endif()
    string(REPLACE "/" "_" name ${folder})
    foreach(to IN LISTS allowed_${name})
      if(NOT to IN_LIST folders)
        message(FATAL_ERROR "${design}: the row of `${folder}` names `${to}`, which has no row of its own")
      endif()
    endforeach()
  endforeach()
  # Every folder that holds sources has a row: without one it would be built nowhere.
  file(GLOB candidates LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/src/* ${CMAKE_SOURCE_DIR}/src/bridges/*)
  foreach(path IN LISTS candidates)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${path})
    file(GLOB sources ${path}/*.cpp ${path}/*.h)
    if(IS_DIRECTORY ${path} AND sources AND NOT folder IN_LIST folders)
      message(FATAL_ERROR "src/${folder} has no row in the table of allowed includes in ${design}")
    endif()
  endforeach()
  set(quorvel_folders ${folders} PARENT_SCOPE)
endfunction()

# The library that stands for `to` where folder `from` links it. The bridges
# use no Qt, so each process starts fast: of platform/ they link only the
# settings file, `quorvel_settings_file`.
function(quorvel_folder_target from to out)
  if(from MATCHES "^bridges/" AND to STREQUAL "platform")
    set(${out} quorvel_settings_file PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" name ${to})
    set(${out} quorvel_${name} PARENT_SCOPE)
  endif()
endfunction()

# Every source of the folders named, so a new module needs no edit here.
function(quorvel_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.h
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.ui)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# quorvel_folder_library(<folder> [OBJECT] [EXCLUDE <sources>...] [PART <library>]
#                        [OUTSIDE <libraries>...] [LEFT_TO_PROGRAMS <libraries>...])
# Makes quorvel_<name> of the sources of src/<folder> (but EXCLUDE), linked
# to the libraries of the folders its row allows and to the OUTSIDE
# libraries it uses itself. A PART is a library of the folder's own sources
# built apart (the settings file of platform/), linked and checked with it.
# LEFT_TO_PROGRAMS: outside libraries that some of its objects need and that
# only the programs using those objects link. With QUORVEL_LINK_CHECKS the
# folder is also linked alone (below).
function(quorvel_folder_library folder)
  cmake_parse_arguments(arg "OBJECT" "PART" "EXCLUDE;OUTSIDE;LEFT_TO_PROGRAMS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  set(target quorvel_${name})
  quorvel_sources(sources ${folder})
  if(arg_EXCLUDE)
    list(TRANSFORM arg_EXCLUDE PREPEND ${CMAKE_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${arg_EXCLUDE})
  endif()
  if(arg_OBJECT)
    add_library(${target} OBJECT ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC quorvel_build_switches ${arg_PART} ${arg_OUTSIDE})
  set(forms)
  set(checks)
  foreach(to IN LISTS quorvel_allowed_${name})
    quorvel_folder_target(${folder} ${to} library)
    target_link_libraries(${target} PUBLIC ${library})
    list(APPEND checks ${library}_link_check)
    list(APPEND forms ${CMAKE_SOURCE_DIR}/src/${to})
  endforeach()
  # A form header counts as the folder of its form: a folder includes the
  # forms of the folders its row allows (the maintenance screen's form, in
  # maintenance_common/, is the service-file viewer's too).
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${forms}")
  if(QUORVEL_LINK_CHECKS)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(objects $<TARGET_OBJECTS:${target}>)
    if(arg_PART)
      list(APPEND objects $<TARGET_OBJECTS:${arg_PART}>)
    endif()
    quorvel_link_check(${target} "${objects}" "${checks}" "${arg_OUTSIDE};${arg_LEFT_TO_PROGRAMS}")
  endif()
endfunction()

# quorvel_link_check(<library> <objects> <checks> <outside libraries>)
# A static library's calls are resolved only where a program links it, and a
# program links every folder, so a call against the table (declared by hand)
# would link. Each folder is therefore also linked alone, as a shared library
# of all its objects that must resolve every symbol (-z defs) from the folders
# its row allows and its outside libraries. The linker takes a symbol only
# from a library named on the command line, never from one that a library
# named there needs (--no-copy-dt-needed-entries, said in case a toolchain
# has it otherwise), so a call into a folder that only an allowed folder may
# call fails as well.
function(quorvel_link_check library objects checks outside)
  set(check ${library}_link_check)
  add_library(${check} SHARED ${objects})
  target_link_libraries(${check} PRIVATE ${checks} ${outside})
  target_link_options(${check} PRIVATE LINKER:-z,defs LINKER:--no-copy-dt-needed-entries)
  set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
endfunction()
