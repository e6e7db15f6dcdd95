# SPDX-FileCopyrightText: 2026 The Kvarnet team
# SPDX-License-Identifier: GPL-3.0-or-later

# bmpconv on files of the fuzz corpus: a run-length encoded file copied byte for byte, its
# PAM header and info, and a refused file with the editor's message, exit status 1 and (info)
# its defect.
# Run as: cmake -DBMPCONV=… -DCORPUS=… -DOUT=… -P BmpconvTest.cmake

cmake_minimum_required(VERSION 3.25)

set(rle ${CORPUS}/rle8-delta.bmp)
file(MAKE_DIRECTORY ${OUT})

execute_process(COMMAND ${BMPCONV} copy ${rle} ${OUT}/copy.bmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "copy failed: ${status}")
endif()
file(SHA256 ${rle} want)
file(SHA256 ${OUT}/copy.bmp got)
if(NOT want STREQUAL got)
    message(FATAL_ERROR "copy of a run-length encoded file is not byte for byte")
endif()

execute_process(COMMAND ${BMPCONV} topam ${rle} ${OUT}/picture.pam RESULT_VARIABLE status)
file(READ ${OUT}/picture.pam header LIMIT 59)
if(NOT status EQUAL 0 OR NOT header STREQUAL
   "P7\nWIDTH 6\nHEIGHT 4\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n")
    message(FATAL_ERROR "topam: status ${status}, header:\n${header}")
endif()
file(SIZE ${OUT}/picture.pam size)
if(NOT size EQUAL 131)
    message(FATAL_ERROR "topam wrote ${size} bytes, not 59 + 6 * 4 * 3")
endif()

execute_process(COMMAND ${BMPCONV} info ${rle} OUTPUT_VARIABLE info RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT info MATCHES "compression +1 \\(RLE8\\)"
   OR NOT info MATCHES "width x height +6 x 4, bottom-up")
    message(FATAL_ERROR "info: status ${status}:\n${info}")
endif()

execute_process(COMMAND ${BMPCONV} topam ${CORPUS}/finding-overlapping-masks.bmp ${OUT}/bad.pam
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 1 OR NOT error STREQUAL "Bitmap image is not valid\n")
    message(FATAL_ERROR "refused file: status ${status}, message '${error}'")
endif()

execute_process(COMMAND ${BMPCONV} info ${CORPUS}/finding-overlapping-masks.bmp
                OUTPUT_VARIABLE info ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT error STREQUAL "Bitmap image is not valid\n"
   OR NOT info MATCHES "refused +masks\n")
    message(FATAL_ERROR "info on a refused file: status ${status}, message '${error}':\n${info}")
endif()
