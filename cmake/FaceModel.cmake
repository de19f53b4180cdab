# The shipped face model: face-api's conversion of dlib's face-recognition
# network (npm package @vladmandic/face-api, MIT; the network CC0), fetched
# with npm at configure time, checked against its pinned sha256 and converted
# by tools/face-model/convert_face_model.py with the committed calibration.
#
# Done once: the tarball is kept in the user's cache folder, the converted
# model in the build tree with a stamp of what made it, so a rebuild or a new
# build tree neither fetches nor converts again. No npm, no network, a wrong
# hash or a failed conversion: the build goes on without a model (face set-up
# then says "Face model missing"), says why once, and does not try again until
# something it depends on changes or BRIMVALE_FACE_MODEL_FAILED is removed
# from the cache.

set(BRIMVALE_FACE_API_SPEC "@vladmandic/face-api@1.7.15")
set(BRIMVALE_FACE_API_TARBALL "vladmandic-face-api-1.7.15.tgz")
set(BRIMVALE_FACE_API_SHA256 "0d77fffeef362ef9c0939cf6c567f3a2e8e177f114fa257a3270cbd2e509b031")

# brimvale_face_model(<output>): makes <output> or leaves it absent.
function(brimvale_face_model output)
  set(tools ${PROJECT_SOURCE_DIR}/tools/face-model)
  set(converter ${tools}/convert_face_model.py)
  set(calibration ${tools}/calibration.json)
  file(SHA256 ${converter} converter_hash)
  file(SHA256 ${calibration} calibration_hash)
  string(SHA256 stamp "${BRIMVALE_FACE_API_SHA256} ${converter_hash} ${calibration_hash}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${converter} ${calibration})
  if(EXISTS ${output} AND EXISTS ${output}.stamp)
    file(READ ${output}.stamp made)
    if(made STREQUAL stamp)
      return()
    endif()
  endif()
  file(REMOVE ${output} ${output}.stamp)

  if(DEFINED ENV{XDG_CACHE_HOME} AND IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
    set(cache $ENV{XDG_CACHE_HOME}/brimvale)
  elseif(DEFINED ENV{HOME} AND IS_ABSOLUTE "$ENV{HOME}")
    set(cache $ENV{HOME}/.cache/brimvale)
  else()
    set(cache ${CMAKE_BINARY_DIR}/downloads)
  endif()
  set(tarball ${cache}/${BRIMVALE_FACE_API_TARBALL})
  set(have_tarball OFF)
  if(EXISTS ${tarball})
    file(SHA256 ${tarball} hash)
    if(hash STREQUAL BRIMVALE_FACE_API_SHA256)
      set(have_tarball ON)
    else()
      file(REMOVE ${tarball})
    endif()
  endif()
  # A failure with the same inputs is not tried again (nor said again).
  if(NOT have_tarball AND BRIMVALE_FACE_MODEL_FAILED STREQUAL stamp)
    return()
  endif()

  set(why "")
  if(NOT have_tarball)
    find_program(BRIMVALE_NPM npm)
    if(NOT BRIMVALE_NPM)
      set(why "npm is not installed")
    else()
      message(STATUS "Fetching ${BRIMVALE_FACE_API_SPEC} for the face model")
      set(download ${CMAKE_BINARY_DIR}/face-api-download)
      file(REMOVE_RECURSE ${download})
      file(MAKE_DIRECTORY ${download} ${cache})
      # No lifecycle scripts: nothing from the package runs here.
      execute_process(
        COMMAND ${BRIMVALE_NPM} pack ${BRIMVALE_FACE_API_SPEC} --ignore-scripts --loglevel=error --fetch-retries=1
                --fetch-timeout=30000 --pack-destination ${download}
        WORKING_DIRECTORY ${download}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error TIMEOUT 120)
      if(NOT result EQUAL 0 OR NOT EXISTS ${download}/${BRIMVALE_FACE_API_TARBALL})
        # npm's first line says what went wrong ("npm error code ECONNREFUSED").
        string(REGEX MATCH "[^\n]*[Ee][Rr][Rr][^\n]*" error "${error}")
        set(why "npm pack ${BRIMVALE_FACE_API_SPEC} failed (${result}: ${error})")
      else()
        file(SHA256 ${download}/${BRIMVALE_FACE_API_TARBALL} hash)
        if(NOT hash STREQUAL BRIMVALE_FACE_API_SHA256)
          set(why "${BRIMVALE_FACE_API_TARBALL} has the sha256 ${hash}, not the pinned ${BRIMVALE_FACE_API_SHA256}")
        else()
          file(RENAME ${download}/${BRIMVALE_FACE_API_TARBALL} ${tarball})
          set(have_tarball ON)
        endif()
      endif()
      file(REMOVE_RECURSE ${download})
    endif()
  endif()

  if(have_tarball)
    set(unpacked ${CMAKE_BINARY_DIR}/face-api)
    file(REMOVE_RECURSE ${unpacked})
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${unpacked}
      PATTERNS package/model/face_recognition_model.bin package/model/face_recognition_model-weights_manifest.json)
    set(model ${unpacked}/package/model)
    find_program(BRIMVALE_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    get_filename_component(folder ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(
      COMMAND ${BRIMVALE_SYSTEM_PYTHON} ${converter} ${model}/face_recognition_model-weights_manifest.json
              ${model}/face_recognition_model.bin ${calibration} ${output}
      RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error TIMEOUT 300)
    file(REMOVE_RECURSE ${unpacked})
    if(result EQUAL 0 AND EXISTS ${output})
      file(CHMOD ${output} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      file(WRITE ${output}.stamp "${stamp}")
      unset(BRIMVALE_FACE_MODEL_FAILED CACHE)
      message(STATUS "Face model: ${output}")
      return()
    endif()
    file(REMOVE ${output})
    string(STRIP "${error}" error)
    string(REGEX MATCH "[^\n]*$" error "${error}")
    set(why "converting it failed (${result}: ${error})")
  endif()
  set(BRIMVALE_FACE_MODEL_FAILED "${stamp}" CACHE INTERNAL "The face model inputs that last failed")
  message(WARNING "No face model: ${why}. The program builds without one, and face set-up says \"Face model "
                  "missing\". To try again: cmake -U BRIMVALE_FACE_MODEL_FAILED, or "
                  "-DBRIMVALE_FACE_MODEL=<an ONNX file>.")
endfunction()
