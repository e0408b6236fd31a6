# Writes the page's service worker: the template with the list of the site's
# files and a hash of their bytes, which names the build's cache (so a build
# that changes any file is a new version for the browsers that have the page).
#   cmake -DSITE=... -DTEMPLATE=... -DFILES="a;b;..." -P service_worker.cmake
set(hashes "")
set(quoted "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
list(JOIN quoted ", " FILES)
set(BUILD ${build})
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
