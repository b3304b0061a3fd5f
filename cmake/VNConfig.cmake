# Helpers that keep each folder's CMakeLists.txt to one call.

# vn_folder_include(<variable> <folder>)
# Sets <variable> to a directory of the build tree that holds one link, named like the folder, to
# the folder. As an include directory it makes "<folder name>/..." reach that folder and nothing
# else of the tree: a library that includes a library it does not link fails to compile.
function(vn_folder_include variable folder)
  get_filename_component(name ${folder} NAME)
  file(RELATIVE_PATH key ${PROJECT_SOURCE_DIR} ${folder})
  string(REPLACE "/" "_" key ${key})
  set(directory ${PROJECT_BINARY_DIR}/include/${key})
  file(MAKE_DIRECTORY ${directory})
  file(CREATE_LINK ${folder} ${directory}/${name} SYMBOLIC)
  set(${variable} ${directory} PARENT_SCOPE)
endfunction()

# vn_library(<name> [DEPS <targets>...] [EXCLUDE <subdirs>...])
# A static library from every .cpp below the calling folder. Its sources and users include its
# headers as "<folder name>/..."; the DEPS pass on their own folders, and nothing else is
# visible. Which library may use which is stated once, in scripts/check_layers.
function(vn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  vn_folder_include(include_directory ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC ${include_directory})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vn_tests(LIBS <targets>...)
# One test program per *_test.cpp below the calling folder. Each test gets a home, a config
# folder, a registry file and a temporary folder of its own below the build tree.
function(vn_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(test_source IN LISTS tests)
    get_filename_component(stem ${test_source} NAME_WE)
    set(exe ${folder}_${stem})
    add_executable(${exe} ${test_source})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} vn_test_support GTest::gtest_main)
    vn_sanitizer_extras(${exe})
    if(NOT VNCONFIG_SANITIZE)
      # Test programs compile much faster without full optimisation and debug information;
      # the libraries they test keep the build type's flags.
      target_compile_options(${exe} PRIVATE -O1 -g0)
    endif()
    target_compile_definitions(${exe} PRIVATE
      VN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      VN_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    add_test(NAME ${exe} COMMAND ${exe})
    vn_isolate_test(${exe})
  endforeach()
endfunction()

# vn_isolate_test(<test>)
# Gives a test a home, a config folder, a cache folder, a registry file, a temporary folder and a
# working directory of its own below the build tree, so that no test touches the user's settings
# or caches. The GL driver finds its shader cache from the password file's home, not $HOME: the
# tests share one in the build tree (testhome/mesa_shader_cache).
function(vn_isolate_test name)
  set(home ${PROJECT_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home}/config ${home}/cache ${home}/tmp)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    WORKING_DIRECTORY ${home}
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;TMPDIR=${home}/tmp;VNCONFIG_REGISTRY=${home}/config/registry.reg;MESA_SHADER_CACHE_DIR=${PROJECT_BINARY_DIR}/testhome")
endfunction()

# vn_sanitizer_extras(<program>)
# Under the sanitizer build, links the program with the LeakSanitizer suppressions of
# cmake/lsan.supp (leaks inside system libraries) and its default options.
function(vn_sanitizer_extras program)
  if(VNCONFIG_SANITIZE)
    target_link_libraries(${program} PRIVATE vn_lsan_suppressions)
  endif()
endfunction()
