# Drawing of a page's layer (TMapObject::Draw on the drawing context) against a plain
# QPainter pass over the same shapes.
velmora_bench(drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawing.cpp LIBS velmora_model_drawing)
