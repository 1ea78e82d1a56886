# The city database time.mdb and the two windows that read it.
target_sources(tikko_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TimeDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/TimeDatabase.h
    ${CMAKE_CURRENT_LIST_DIR}/ZoneClock.cpp ${CMAKE_CURRENT_LIST_DIR}/ZoneClock.h
)
target_sources(tikko_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TFormSelectClock.cpp ${CMAKE_CURRENT_LIST_DIR}/TFormSelectClock.h
    ${CMAKE_CURRENT_LIST_DIR}/TFormworldTimeList.cpp ${CMAKE_CURRENT_LIST_DIR}/TFormworldTimeList.h
)
# The program and the tests find the database beside them in the program folder.
if(TARGET tikko_time_mdb)
    add_dependencies(tikko_gui tikko_time_mdb)
endif()
