# vt_precompile_headers(): every C++ target of more than a few unity batches gets a precompiled
# header of the few headers most of its files include (a larger one, with all of Qt's widgets, measured slower: each
# file then pays for reading the bigger header). Test programs add Google Test.
function(vt_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vt_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vt_precompile_headers)
  vt_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # Building the header costs about what reading it costs one unity batch: only targets of
    # several batches gain.
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS_EQUAL 16)
      continue()
    endif()
    target_precompile_headers(${t} PRIVATE
      <QString> <QStringList> <QVariant> <QDateTime> <QObject> <functional> <memory> <vector>)
    if(t MATCHES "_tests$")
      target_precompile_headers(${t} PRIVATE <gtest/gtest.h>)
    endif()
  endforeach()
endfunction()
