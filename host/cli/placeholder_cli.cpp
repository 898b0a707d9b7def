// Placeholder so that the library has a source until the layer's first file lands.
