// zel.p is built from the plug-in's static library; this file only gives the module a source.
