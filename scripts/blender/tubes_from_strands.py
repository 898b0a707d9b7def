# Blender's geometry nodes on the strands that zel grew: the polylines (the OBJ's l statements)
# as a mesh of edges, Mesh to Curve, Curve to Mesh with a six-sided circle as the profile, OBJ
# export. Only the nodes and the export are timed.
import bpy, sys, time

argv = sys.argv[sys.argv.index("--") + 1:]
strands_obj, out_obj, radius = argv[0], argv[1], float(argv[2])
bpy.ops.wm.read_factory_settings(use_empty=True)

positions, edges, used = [], [], set()
with open(strands_obj) as f:
    for line in f:
        if line.startswith("v "):
            positions.append(tuple(float(x) for x in line.split()[1:4]))
        elif line.startswith("l "):
            ids = [int(x) - 1 for x in line.split()[1:]]
            edges.extend(zip(ids, ids[1:]))
mesh = bpy.data.meshes.new("strands")
mesh.from_pydata(positions, edges, [])
obj = bpy.data.objects.new("strands", mesh)
bpy.context.scene.collection.objects.link(obj)

tree = bpy.data.node_groups.new("tubes", "GeometryNodeTree")
tree.inputs.new("NodeSocketGeometry", "Geometry")
tree.outputs.new("NodeSocketGeometry", "Geometry")
nodes, links = tree.nodes, tree.links
source, sink = nodes.new("NodeGroupInput"), nodes.new("NodeGroupOutput")
to_curve = nodes.new("GeometryNodeMeshToCurve")
circle = nodes.new("GeometryNodeCurvePrimitiveCircle")
circle.inputs["Resolution"].default_value = 6
circle.inputs["Radius"].default_value = radius
to_mesh = nodes.new("GeometryNodeCurveToMesh")
links.new(source.outputs[0], to_curve.inputs["Mesh"])
links.new(to_curve.outputs["Curve"], to_mesh.inputs["Curve"])
links.new(circle.outputs["Curve"], to_mesh.inputs["Profile Curve"])
links.new(to_mesh.outputs["Mesh"], sink.inputs[0])
obj.modifiers.new("tubes", "NODES").node_group = tree

t0 = time.perf_counter()
evaluated = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
vertices, polygons = len(evaluated.data.vertices), len(evaluated.data.polygons)
t1 = time.perf_counter()
bpy.ops.wm.obj_export(filepath=out_obj, export_selected_objects=False, apply_modifiers=True,
                      export_materials=False)
t2 = time.perf_counter()
print("geometry nodes: %d vertices, %d polygons; nodes %.3f s, export %.3f s, both %.3f s"
      % (vertices, polygons, t1 - t0, t2 - t1, t2 - t0))
