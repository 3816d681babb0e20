// The physics module of the engine runtime.
