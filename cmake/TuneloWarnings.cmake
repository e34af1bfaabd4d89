# Warnings are errors in our own code, in every build: the main one, the sanitizer one, the clang
# build of the fuzz targets and the mingw build of the Windows tests (include this file before the
# targets are defined). A newer compiler's new warning can be passed over for one local build with
# `cmake --compile-no-warning-as-error`.
add_compile_options(-Wall -Wextra)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)

# Qt's generated code compiles inside our targets but is not ours to fix: moc output keeps its
# warnings as warnings, whether compiled on its own or included by a source file (the autogen include
# folder counts as a system folder); forms/ does the same for the uic headers.
# tunelo_generated_code_without_werror(dir): for every target below dir, called once all are defined,
# so that a library added in any folder below is covered without a call of its own.
function(tunelo_generated_code_without_werror dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set(autogen ${binary_dir}/${target}_autogen)
      set_source_files_properties(${autogen}/mocs_compilation.cpp DIRECTORY ${dir}
        PROPERTIES COMPILE_OPTIONS -Wno-error)
      target_include_directories(${target} SYSTEM PRIVATE ${autogen}/include)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tunelo_generated_code_without_werror(${subdir})
  endforeach()
endfunction()
