# Painting of a whole page (layers and communication levels) against a plain QPainter
# pass over the same shapes; a view of one percent of the map against the full view.
velmora_bench(page SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp LIBS velmora_model_document)
