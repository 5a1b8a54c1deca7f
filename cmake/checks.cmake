# Checks of the source tree itself, run by CTest beside the unit tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The folders under src/ include one another in one direction only.
add_test(NAME IncludeGraph.NoFolderCycle
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/include_graph.py ${CMAKE_SOURCE_DIR}/src)
# Each layer's folders include only the folders that layer sees, headers that
# no source of the layer includes as well.
set(layer_sees "")
foreach(layer ${ASCIICONV_LAYERS})
  string(REPLACE ";" "," seen "${LAYER_SEES_${layer}}")
  foreach(folder ${LAYER_OWN_${layer}})
    list(APPEND layer_sees --sees "${folder}=${seen}")
  endforeach()
endforeach()
add_test(NAME IncludeGraph.LayerOrder
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/include_graph.py ${layer_sees}
                 ${CMAKE_SOURCE_DIR}/src)
# The graph script on small trees with and without a cycle.
add_test(NAME IncludeGraph.Script
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/include_graph_test.py)

# The man pages read without a groff warning and carry the project's version.
find_program(GROFF_PROGRAM groff)
if(GROFF_PROGRAM)
  file(GLOB man_sources ${CMAKE_SOURCE_DIR}/man/*.1)
  add_test(NAME ManPages.ReadCleanly
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_man.sh ${PROJECT_VERSION} ${man_sources})
endif()
