if(TARGET agentphone_db)
  add_unit_test(NAME test_agentphone_db NO_MAIN
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/db_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/connection_thread_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/embedded_database_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/list_database_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/locked_row_save_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/wait_end_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/lost_commit_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tcp_relay.cpp
      ${CMAKE_CURRENT_LIST_DIR}/mariadb_fixture.cpp
    LIBS agentphone_db vomtel_test_support)
  target_compile_definitions(test_agentphone_db PRIVATE
    AGENTPHONE_MARIADB_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/mariadb_server.sh")
endif()

# Each start of the connections in a process of its own: the program starts itself again. It
# exports its stand-in for Qt's registration of exit routines, so that Qt's libraries call it.
if(TARGET agentphone_db)
  add_unit_test(NAME test_agentphone_db_exit NO_MAIN
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/exit_routines_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/mariadb_fixture.cpp
    LIBS agentphone_db ${CMAKE_DL_LIBS})
  set_target_properties(test_agentphone_db_exit PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(test_agentphone_db_exit PRIVATE
    AGENTPHONE_MARIADB_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/mariadb_server.sh")
endif()
