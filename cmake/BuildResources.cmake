# What a build asks of the machine: how many links run at once, which linker,
# and how much debug information lands on disk. Included once, from the top
# CMakeLists.txt, after the build type is known.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Links run in a pool of their own, sized from the machine's memory (one link
# per 3 GB, at least one), so `cmake --build -j$(nproc)` does not run the
# machine out of memory while compiles use every core. ZORVIK_LINK_JOBS sets
# the pool's size instead.
set(ZORVIK_LINK_JOBS "" CACHE STRING "Links that run at once (empty: one per 3 GB of memory)")
if(ZORVIK_LINK_JOBS MATCHES "^[1-9][0-9]*$")
  set(zorvik_link_jobs ${ZORVIK_LINK_JOBS})
else()
  cmake_host_system_information(RESULT zorvik_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR zorvik_link_jobs "${zorvik_memory_mib} / 3072")
  if(zorvik_link_jobs LESS 1)
    set(zorvik_link_jobs 1)
  endif()
endif()
set_property(GLOBAL PROPERTY JOB_POOLS link=${zorvik_link_jobs})
set(CMAKE_JOB_POOL_LINK link)

# The linker: ZORVIK_LINKER (a -fuse-ld= name: lld, mold, gold, bfd), else lld
# when the compiler can use it (tools/deps installs it), else the toolchain's
# own. lld links the large layers several times faster and in less memory.
set(ZORVIK_LINKER "" CACHE STRING "Linker for -fuse-ld= (lld, mold, gold, bfd); empty: lld when usable, else the default")
set(zorvik_linker "${ZORVIK_LINKER}")
if(zorvik_linker STREQUAL "")
  check_linker_flag(CXX -fuse-ld=lld ZORVIK_HAVE_LLD)
  if(ZORVIK_HAVE_LLD)
    set(zorvik_linker lld)
  endif()
endif()
if(zorvik_linker AND NOT zorvik_linker STREQUAL "default")
  add_link_options(-fuse-ld=${zorvik_linker})
  message(STATUS "Zorvik linker: ${zorvik_linker}, ${zorvik_link_jobs} at once")
else()
  message(STATUS "Zorvik linker: the toolchain's default, ${zorvik_link_jobs} at once")
endif()

# Debug information once, and compressed. Split (-gsplit-dwarf), each
# object's debug information stays in its .dwo beside the object and the
# libraries and programs keep only a skeleton that points there, so links
# neither copy nor read it; gdb reads the .dwo files. Compressed (-gz, and
# --compress-debug-sections of the linked outputs), what is kept takes a third
# of the space.
#
# The sanitizer build's objects are left as they are: they carry line tables
# only (-g1), a seventh of their size, its reports are symbolised from the
# libraries alone, and objects compiled as before stay valid in the compiler
# cache every clone on a machine shares. Its linked outputs are compressed.
set(zorvik_debug_configs "$<CONFIG:Debug,RelWithDebInfo>")
if(NOT ZORVIK_SANITIZE)
  check_cxx_compiler_flag(-gsplit-dwarf ZORVIK_HAVE_SPLIT_DWARF)
  if(ZORVIK_HAVE_SPLIT_DWARF)
    add_compile_options($<${zorvik_debug_configs}:-gsplit-dwarf>)
  endif()
  check_cxx_compiler_flag(-gz ZORVIK_HAVE_COMPRESSED_DEBUG)
  if(ZORVIK_HAVE_COMPRESSED_DEBUG)
    add_compile_options($<${zorvik_debug_configs}:-gz>)
  endif()
endif()
if(zorvik_linker AND NOT zorvik_linker STREQUAL "default")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${zorvik_linker})
endif()
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" ZORVIK_HAVE_COMPRESSED_DEBUG_LINK)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(ZORVIK_HAVE_COMPRESSED_DEBUG_LINK)
  add_link_options($<${zorvik_debug_configs}:LINKER:--compress-debug-sections=zlib>)
endif()
