# Libraries the engine links beyond the platform layer: libcurl for the
# picture fetch.
find_package(CURL REQUIRED)

function(zuqai_link_deps target)
  target_link_libraries(${target} PRIVATE CURL::libcurl)
endfunction()
