# ledgerdump's money pages over the tiny world (a copy of DATA in WORK with
# worldgen's tiny world written over it) and a save kt7sim plays for 120
# days as Tamsar with ORDERS (a bank loan, merchants sent), into which three
# loans between countries are written: Velmar owes Tamsar two (250 at 5 and
# 40 at 3), Tamsar owes Velmar one (30 at 4). Each line of CASES runs it
# once with its options and compares the output with its golden
# (golden/NAME.txt); BLESS set writes the goldens afresh.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../../source/main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LedgerDumpCases.cmake)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --play TAM --orders ${ORDERS} --days 120
                        --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/played.kt7 save)
# A loan block of a country's save block (as read: line feeds alone).
function(loan_block id lender interest amount out)
  set(${out} "    loan={\n        id={\n            id=${id}\n            type=4713\n        }\n        lender=\"${lender}\"\n        interest=${interest}\n        amount=${amount}\n        expiry_date={\n            year=1413\n            month=6\n            day=0\n        }\n    }\n" PARENT_SCOPE)
endfunction()
loan_block(910001 TAM 5 250 first)
loan_block(910002 TAM 3 40 second)
loan_block(910003 VEL 4 30 third)
foreach(pair "VEL;${first}${second}" "TAM;${third}")
  list(GET pair 0 tag)
  list(GET pair 1 loans)
  string(FIND "${save}" "\n${tag}={\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the save has no block of ${tag}")
  endif()
  string(LENGTH "\n${tag}={\n" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${save}" 0 ${at} before)
  string(SUBSTRING "${save}" ${at} -1 after)
  set(save "${before}${loans}${after}")
endforeach()
file(WRITE ${WORK}/ledger.kt7 "${save}")

ledgerdump_cases(${CASES} ${WORK}/ledger.kt7)
