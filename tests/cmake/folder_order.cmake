# The folders of src/ stand in one order, each written against those before
# it: runtime, game, state, presentation and ads (side by side, neither
# including the other), keno, controls, platform, testing. A file may include
# from its own folder and from folders earlier in the order, never from one
# later: that would make the runtime depend on the game, or the rules on a
# control. Every quoted include that names a folder of src/ is checked.
#
#   cmake -DSOURCE_DIR=path/to/src -P folder_order.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=path/to/src -P folder_order.cmake")
endif()

set(ranks runtime:0 game:1 state:2 presentation:3 ads:3 keno:4 controls:5 platform:6 testing:7)
foreach(pair IN LISTS ranks)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 folder)
  list(GET pair 1 rank)
  set(rank_${folder} ${rank})
  list(APPEND folders ${folder})
endforeach()

set(faults 0)
set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.c")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" target "${line}")
      if(NOT DEFINED rank_${target})
        continue()  # not a folder of src/ (a library's own folder)
      endif()
      math(EXPR checked "${checked} + 1")
      if(target STREQUAL folder)
        continue()
      endif()
      if(rank_${target} GREATER rank_${folder} OR rank_${target} EQUAL rank_${folder})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
        message(SEND_ERROR "${shown} includes ${target}/, which comes after ${folder}/ "
                           "or beside it: ${line}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no includes found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the folder order")
endif()
message(STATUS "${checked} includes of src/ follow the folder order")
