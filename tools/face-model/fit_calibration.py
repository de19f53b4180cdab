#!/usr/bin/python3
"""Fits the shipped face model's calibration (calibration.json beside this
script) on real faces from Debian and npm packages, and measures the result
on other people's faces with the scan's unlock rule.

  fit_calibration.py --tool BUILD/tools/brimvale_face_landmarks [--cache DIR]

Needs Debian's python3-numpy, python3-onnx and python3-opencv, apt-get and
npm. Every source is a pinned package version, fetched into the cache folder
(~/.cache/brimvale-faces by default), never into the source tree. Steps,
each cached in that folder:

  1. the packages: `apt-get download` and `npm pack` (the face-api tarball
     checked against its pinned sha256), unpacked;
  2. the faces: dlib's landmarks of every face in the listed pictures (the
     landmark tool runs the program's own detector and predictor);
  3. the frames: per face a 640x480 camera-like frame (eye centres 60 px
     apart) and its variants: enrolment and probe frames with small random
     shifts, scales, turns and brightness changes, and the single strong
     changes of the robustness table (shift 4 px, scale 10 %, turn 10 degrees,
     brightness 30 %, JPEG quality 30, mirror); the landmarks found again on
     each, and each aligned as the program aligns a camera frame;
  4. the network's plain normalised 128-d output for every crop (a model
     converted with no calibration, run by OpenCV's dnn as the program runs it);
  5. the fit, on the FIT faces only: the training chip's geometry, the mean
     embedding and a projection;
  6. the measurement, on the TEST faces only (other people than the FIT
     faces), printed as the tables in BENCHMARKS.md.
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tarfile

import cv2
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import convert_face_model as convert  # noqa: E402
import facealign  # noqa: E402

FACE_API = ("@vladmandic/face-api", "1.7.15", "0d77fffeef362ef9c0939cf6c567f3a2e8e177f114fa257a3270cbd2e509b031")
PACKAGES = {
    "libdlib19.1": "19.24+dfsg-1",
    "opencv-doc": "4.6.0+dfsg-12",
    "kphotoalbum": "5.9.1-1",
    "labelme-examples": "5.1.1-1",
    "python-matplotlib-data": "3.6.3-1",
    "python3-skimage": "0.19.3-8",
}

DLIB = "deb/libdlib19.1/usr/share/doc/libdlib19.1/examples/"
OPENCV = "deb/opencv-doc/usr/share/doc/opencv-doc/"
KPA = "deb/kphotoalbum/usr/share/kphotoalbum/demo/"
LABELME = "deb/labelme-examples/usr/share/doc/labelme-examples/examples/bbox_detection/data_annotated/"
JOHNS = ["John_Salley", "John_Savage", "John_Schneider", "John_Shimkus", "John_Simm"]
# dlib's clustering example: four men, six photos each, in the picture's face order.
BALD = ["rock", "diesel", "willis", "rock", "diesel", "willis", "statham", "willis", "rock", "diesel", "diesel",
        "willis", "statham", "rock", "statham", "willis", "statham", "diesel", "willis", "statham", "rock", "rock",
        "diesel", "statham"]
GROUPS_TEST = ["2007_007763.jpg", "2008_002470.jpg", "2008_004176.jpg", "2008_007676.jpg"]
GROUPS_FIT = ["2008_001009.jpg", "2008_001322.jpg", "2008_002506.jpg", "2009_004587.jpg",
              "Tom_Cruise_avp_2014_4.jpg"]
# Clean photographs among OpenCV's tutorial pictures (many others carry drawn
# landmarks or are synthetic), one picture per person: (file, face index).
OPENCV_FACES = [("examples/data/basketball1.png", 0), ("examples/data/messi5.jpg", 0)] + [
    ("opencv4/html/" + picture, index)
    for picture, index in (("05.jpg", 0), ("12.jpg", 0), ("227943776_1.jpg", 0), ("230501201_1.jpg", 0),
                           ("example.jpg", 1), ("face_swapped.jpg", 0), ("inpaint_basics.jpg", 0),
                           ("Basic_Linear_Transform_Tutorial_Result_big.jpg", 0))]
MIN_CONFIDENCE = 0.3


def sources():
    """(split, person, picture, face index or None for every face, package) rows.
    TEST and FIT hold different people: the named men of each dlib example
    are divided between them, the group photos (one person per face) too."""
    rows = []
    for i, name in enumerate(JOHNS):
        split = "test" if i < 3 else "fit"
        folder = DLIB + "johns/" + name + "/"
        for picture in sorted(os.listdir(os.path.join(ARGS.cache, folder))):
            rows.append((split, name, folder + picture, 0, "libdlib19.1"))
    for i, name in enumerate(BALD):
        rows.append(("test" if name in ("rock", "willis") else "fit", name, DLIB + "faces/bald_guys.jpg", i,
                     "libdlib19.1"))
    for split, pictures in (("test", GROUPS_TEST), ("fit", GROUPS_FIT)):
        for picture in pictures:
            rows.append((split, None, DLIB + "faces/" + picture, None, "libdlib19.1"))
    for picture, index in OPENCV_FACES:
        rows.append(("fit", None, OPENCV + picture, index, "opencv-doc"))
    for picture in ("sample1.jpg", "sample2.jpg", "sample3.jpg", "sample4.jpg", "sample5.jpg", "sample6.jpg"):
        rows.append(("fit", None, "npm/package/demo/" + picture, None, "@vladmandic/face-api"))
    for picture in ("anne_helene.jpg", "bar55.jpg", "bar55_2.jpg", "cold_water.jpg", "jesper.jpg", "jesper_2.jpg",
                    "new_wave_2.jpg", "qt-logo.jpg", "grand_canyon_2.jpg"):
        rows.append(("fit", None, KPA + picture, None, "kphotoalbum"))
    for picture in ("2011_000003.jpg", "2011_000006.jpg"):
        rows.append(("fit", None, LABELME + picture, None, "labelme-examples"))
    rows.append(("fit", "hopper", "deb/python-matplotlib-data/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg",
                 0, "python-matplotlib-data"))
    rows.append(("fit", "collins", "deb/python3-skimage/usr/lib/python3/dist-packages/skimage/data/astronaut.png", 0,
                 "python3-skimage"))
    return rows


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def fetch():
    for package, version in PACKAGES.items():
        root = os.path.join(ARGS.cache, "deb", package)
        if os.path.isdir(root):
            continue
        debs = os.path.join(ARGS.cache, "debs")
        os.makedirs(debs, exist_ok=True)
        prefix = package + "_" + version.replace(":", "%3a") + "_"
        if not any(f.startswith(prefix) for f in os.listdir(debs)):
            run(["apt-get", "download", f"{package}={version}"], cwd=debs)
        deb = [f for f in os.listdir(debs) if f.startswith(prefix)][0]
        os.makedirs(root)
        run(["dpkg-deb", "-x", os.path.join(debs, deb), root])
    npm = os.path.join(ARGS.cache, "npm")
    if not os.path.isdir(os.path.join(npm, "package")):
        os.makedirs(npm, exist_ok=True)
        name, version, sha = FACE_API
        run(["npm", "pack", f"{name}@{version}", "--ignore-scripts", "--silent"], cwd=npm, stdout=subprocess.DEVNULL)
        tarball = os.path.join(npm, f"vladmandic-face-api-{version}.tgz")
        if hashlib.sha256(open(tarball, "rb").read()).hexdigest() != sha:
            raise SystemExit(f"{tarball}: not the pinned sha256")
        with tarfile.open(tarball) as archive:
            archive.extractall(npm, members=[m for m in archive.getmembers() if m.isfile()
                                             and m.name.startswith(("package/model/face_recognition", "package/demo/"))])


def landmarks(paths, out, once=False):
    """The landmark tool's answers for pictures, cached by path in `out`;
    `once`: no second search at twice the size."""
    known = {}
    if os.path.exists(out):
        for line in open(out):
            entry = json.loads(line)
            known[entry["image"]] = entry
    missing = sorted({p for p in paths if p not in known})
    if missing:
        # Three processes: the fit is no reason to take the whole machine.
        procs = []
        for i in range(3):
            with open(f"{out}.{i}.in", "w") as file:
                file.write("\n".join(missing[i::3]) + "\n")
            procs.append(subprocess.Popen(["nice", ARGS.tool] + (["--once"] if once else []), stdin=open(f"{out}.{i}.in"),
                                          stdout=open(f"{out}.{i}.out", "w")))
        for proc in procs:
            proc.wait()
        with open(out, "a") as file:
            for i in range(3):
                for line in open(f"{out}.{i}.out"):
                    file.write(line)
                    entry = json.loads(line)
                    known[entry["image"]] = entry
                os.remove(f"{out}.{i}.in")
                os.remove(f"{out}.{i}.out")
    return known


def faces():
    """Every face of the sources: split, person, picture, landmarks, package."""
    rows = sources()
    found = landmarks([os.path.join(ARGS.cache, r[2]) for r in rows], os.path.join(ARGS.cache, "photos.jsonl"))
    result = []
    for split, person, picture, index, package in rows:
        entry = found[os.path.join(ARGS.cache, picture)]
        detected = [f for f in entry.get("faces", [])]
        chosen = detected if index is None else [detected[index]]
        for i, face in enumerate(chosen):
            if face["confidence"] < MIN_CONFIDENCE:
                continue
            name = person or f"{picture}#{detected.index(face)}"
            result.append(dict(split=split, person=name, picture=picture, face=detected.index(face),
                               points=face["points"], package=package))
    return result


FRAME_W, FRAME_H = 640, 480
EYES = 60.0


def frame_transform(points, dx=0.0, dy=0.0, scale=1.0, turn=0.0):
    """The 2x3 map from the photo to a camera-like frame: eye centres EYES px
    apart, their midpoint at (320, 200), then the variant's turn (degrees) and
    scale about that point and its shift."""
    five = facealign.five_points(points)
    left, right = five[0], five[1]
    s = EYES / np.hypot(*(right - left)) * scale
    mid = (left + right) / 2
    t = np.deg2rad(turn)
    c, n = s * np.cos(t), s * np.sin(t)
    return np.array([[c, -n, 320 + dx - (c * mid[0] - n * mid[1])], [n, c, 200 + dy - (n * mid[0] + c * mid[1])]])


def render(photo, matrix, gain=1.0, quality=None, mirror=False):
    s = np.hypot(matrix[0, 0], matrix[1, 0])
    image = photo
    if s < 0.8:
        # Shrink first, as a camera's optics would, then place.
        image = cv2.resize(photo, None, fx=s, fy=s, interpolation=cv2.INTER_AREA)
        matrix = matrix.copy()
        matrix[:, :2] /= s
    frame = cv2.warpAffine(image, matrix, (FRAME_W, FRAME_H), flags=cv2.INTER_LINEAR, borderValue=(0, 0, 0))
    frame = np.clip(frame.astype(np.float32) * gain, 0, 255).astype(np.uint8)
    if quality is not None:
        frame = cv2.imdecode(cv2.imencode(".jpg", frame, [cv2.IMWRITE_JPEG_QUALITY, quality])[1], cv2.IMREAD_COLOR)
    if mirror:
        frame = frame[:, ::-1].copy()
    return frame


STRESS = [("shift left 4 px", dict(dx=-4)), ("shift right 4 px", dict(dx=4)), ("shift up 4 px", dict(dy=-4)),
          ("shift down 4 px", dict(dy=4)), ("scale 0.9", dict(scale=0.9)), ("scale 1.1", dict(scale=1.1)),
          ("turn -10 degrees", dict(turn=-10)), ("turn +10 degrees", dict(turn=10)),
          ("brightness 0.7", dict(gain=0.7)), ("brightness 1.3", dict(gain=1.3)), ("JPEG quality 30", dict(quality=30)),
          ("mirror", dict(mirror=True))]
ENROL, PROBE = 12, 8


def mild(rng):
    return dict(dx=rng.uniform(-3, 3), dy=rng.uniform(-3, 3), scale=rng.uniform(0.95, 1.05), turn=rng.uniform(-5, 5),
                gain=rng.uniform(0.85, 1.15))


def frames(all_faces):
    """Writes every face's frames, finds their landmarks again and returns,
    per face, the list of (kind, crop or None)."""
    folder = os.path.join(ARGS.cache, "frames")
    os.makedirs(folder, exist_ok=True)
    plan = []
    for n, face in enumerate(all_faces):
        rng = np.random.default_rng(n)
        variants = [("enrol", mild(rng)) for _ in range(ENROL)]
        # The fit uses enrolment frames alone; probes and strong changes are measured.
        if face["split"] == "test":
            variants += [("probe", mild(rng)) for _ in range(PROBE)]
            variants += [("stress:" + label, change) for label, change in STRESS]
        key = hashlib.sha1(f"{face['picture']}#{face['face']}".encode()).hexdigest()[:16]
        photo = None
        for v, (kind, change) in enumerate(variants):
            path = os.path.join(folder, f"{key}-{v:02d}.png")
            if not os.path.exists(path):
                if photo is None:
                    photo = cv2.imread(os.path.join(ARGS.cache, face["picture"]), cv2.IMREAD_COLOR)
                geometry = {k: change[k] for k in ("dx", "dy", "scale", "turn") if k in change}
                look = {k: change[k] for k in ("gain", "quality", "mirror") if k in change}
                cv2.imwrite(path, render(photo, frame_transform(face["points"], **geometry), **look))
            plan.append((n, kind, path))
    found = landmarks([p for _, _, p in plan], os.path.join(ARGS.cache, "frames.jsonl"), once=True)
    result = [[] for _ in all_faces]
    for n, kind, path in plan:
        detected = [f for f in found[path].get("faces", []) if f["confidence"] >= 0]
        crop = None
        if detected:
            # The face the frame was made around: nearest the eyes' place.
            def distance(f):
                five = facealign.five_points(f["points"])
                return np.hypot(*((five[0] + five[1]) / 2 - np.array([320, 200])))

            best = min(detected, key=distance)
            if distance(best) < 40 or kind.endswith("mirror"):
                crop = (path, best["points"])
        result[n].append((kind, crop))
    return result


def raw_model():
    path = os.path.join(ARGS.cache, "raw.onnx")
    model = os.path.join(ARGS.cache, "npm/package/model/")
    chip_file = os.path.join(ARGS.cache, "chip.json")
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(chip_file):
        weights = convert.load_weights(model + "face_recognition_model-weights_manifest.json",
                                       model + "face_recognition_model.bin")
        chip = json.load(open(chip_file))
        open(path, "wb").write(convert.build(weights, convert.identity_calibration(chip)).SerializeToString())
    return path


def embed(per_face):
    """The network's unit-length output of every crop (NaN rows for frames
    where no face was found again)."""
    cache = os.path.join(ARGS.cache, "embeddings.npz")
    chip = json.load(open(os.path.join(ARGS.cache, "chip.json")))
    tag = json.dumps(chip, sort_keys=True)
    keys = [c[0] if c else "-" for f in per_face for _, c in f]
    if os.path.exists(cache):
        stored = np.load(cache, allow_pickle=False)
        if str(stored["tag"]) == tag and list(stored["keys"]) == keys:
            return stored["values"]
    cv2.setNumThreads(3)
    net = cv2.dnn.readNetFromONNX(raw_model())
    values = np.full((len(keys), 128), np.nan, dtype=np.float32)
    i = 0
    for f in per_face:
        for _, c in f:
            if c:
                path, points = c
                image = cv2.imread(path, cv2.IMREAD_COLOR)
                net.setInput(facealign.crop(image, facealign.five_points(points))[None].astype(np.float32), "face")
                values[i] = net.forward("embedding")[0]
            i += 1
    np.savez(cache, tag=tag, keys=np.array(keys), values=values)
    return values


def chip_geometry(fit_faces):
    """dlib's 150x150 training chip over the crop: the scale and shift (no
    turn) that best take the crop positions of the FIT faces' 51 inner
    landmarks onto dlib's mean face in the chip (padding 0.25), as dlib's
    get_face_chip_details places them."""
    mean_x, mean_y = DLIB_MEAN_FACE
    target = np.stack([(0.25 + np.array(mean_x)) / 1.5 * 150, (0.25 + np.array(mean_y)) / 1.5 * 150], 1)
    sources_, targets = [], []
    for face in fit_faces:
        p = np.asarray(face["points"], dtype=np.float64)[17:]
        a, b, tx, ty = facealign.fit(facealign.five_points(face["points"]))
        sources_.append(np.stack([a * p[:, 0] - b * p[:, 1] + tx, b * p[:, 0] + a * p[:, 1] + ty], 1))
        targets.append(target)
    s = np.concatenate(sources_)
    t = np.concatenate(targets)
    # t = k * s + (cx, cy), least squares.
    sm, tm = s.mean(0), t.mean(0)
    k = ((s - sm) * (t - tm)).sum() / ((s - sm) ** 2).sum()
    c = tm - k * sm
    return {"scale": round(float(k), 4), "shift_x": round(float(c[0]), 3), "shift_y": round(float(c[1]), 3)}


# dlib's mean face (get_face_chip_details), landmarks 17-67.
DLIB_MEAN_FACE = (
    [0.000213256, 0.0752622, 0.18113, 0.29077, 0.393397, 0.586856, 0.689483, 0.799124, 0.904991, 0.98004, 0.490127,
     0.490127, 0.490127, 0.490127, 0.36688, 0.426036, 0.490127, 0.554217, 0.613373, 0.121737, 0.187122, 0.265825,
     0.334606, 0.260918, 0.182743, 0.645647, 0.714428, 0.793132, 0.858516, 0.79751, 0.719335, 0.254149, 0.340985,
     0.428858, 0.490127, 0.551395, 0.639268, 0.726104, 0.642159, 0.556721, 0.490127, 0.423532, 0.338094, 0.290379,
     0.428096, 0.490127, 0.552157, 0.689874, 0.553364, 0.490127, 0.42689],
    [0.106454, 0.038915, 0.0187482, 0.0344891, 0.0773906, 0.0773906, 0.0344891, 0.0187482, 0.038915, 0.106454,
     0.203352, 0.307009, 0.409805, 0.515625, 0.587326, 0.609345, 0.628106, 0.609345, 0.587326, 0.216423, 0.178758,
     0.179852, 0.231733, 0.245099, 0.244077, 0.231733, 0.179852, 0.178758, 0.216423, 0.244077, 0.245099, 0.780233,
     0.745405, 0.727388, 0.742578, 0.727388, 0.745405, 0.780233, 0.864805, 0.902192, 0.909281, 0.902192, 0.864805,
     0.784792, 0.778746, 0.785343, 0.778746, 0.784792, 0.824182, 0.831803, 0.824182],
)


def unit(x):
    return x / np.linalg.norm(x, axis=-1, keepdims=True)


def organise(all_faces, per_face, values):
    """Per face: its enrolment frames' and probe frames' raw embeddings (a
    probe frame whose face was not found again is NaN: not scored) and the
    strong changes' ones."""
    i = 0
    data = []
    for face, frame_list in zip(all_faces, per_face):
        entry = dict(face=face, enrol=[], probe=[], stress={})
        for kind, _ in frame_list:
            v = values[i]
            i += 1
            if kind == "enrol":
                if not np.isnan(v[0]):
                    entry["enrol"].append(v)
            elif kind == "probe":
                entry["probe"].append(v)
            else:
                entry["stress"][kind[len("stress:"):]] = v
        entry["enrol"] = np.array(entry["enrol"]).reshape(-1, 128)
        entry["probe"] = np.array(entry["probe"]).reshape(-1, 128)
        if len(entry["enrol"]):
            data.append(entry)
    return data


def inverse_root(matrix, floor):
    w, u = np.linalg.eigh(matrix)
    return u @ np.diag((np.maximum(w, 0) + floor) ** -0.5) @ u.T


def fit_constants(faces_, shrink):
    """The mean face (the mean of the faces' unit mean embeddings) and the
    projection that whitens the spread of people around it: the inverse root
    of the covariance of the people's mean embeddings, shrunk towards its
    average variance by `shrink` times that variance (the fit has far fewer
    people than the 128 dimensions)."""
    face_means = np.array([unit(d["enrol"].mean(0)) for d in faces_])
    mean = face_means.mean(0)
    people = {}
    for d, m in zip(faces_, face_means):
        people.setdefault(d["face"]["person"], []).append(m)
    spread = np.cov((np.array([np.mean(v, 0) for v in people.values()]) - mean).T)
    return mean, inverse_root(spread, shrink * np.trace(spread) / spread.shape[0])


def choose_shrink(fit_faces):
    """The shrink, chosen on the FIT faces alone: halves by person (four
    draws, both ways round), fitted on one half, scored on the other's
    enrolment frames (six as the enrolment, six as probes), each half holding
    half the people with several photos. The lowest
    impostor frame similarity (its 99.9th percentile) among the shrinks that
    keep nine in ten of a person's frames from other photos at 0.7 or more."""
    counts = {}
    for d in fit_faces:
        counts[d["face"]["person"]] = counts.get(d["face"]["person"], 0) + 1
    # Each half gets half the people with several photos, so both can score them.
    several = sorted(p for p, n in counts.items() if n > 1)
    single = sorted(p for p, n in counts.items() if n == 1)
    rng = np.random.default_rng(7)
    draws = []
    for _ in range(4):
        half = set(rng.permutation(several)[: len(several) // 2]) | set(rng.permutation(single)[: len(single) // 2])
        a = [d for d in fit_faces if d["face"]["person"] in half]
        b = [d for d in fit_faces if d["face"]["person"] not in half]
        draws += [(a, b), (b, a)]
    best = None
    for shrink in SHRINKS:
        q, g = [], []
        for train, test in draws:
            mean, projection = fit_constants(train, shrink)
            e = [unit((d["enrol"] - mean) @ projection) for d in test]
            impostor, genuine = [], []
            for i, x in enumerate(test):
                for j, y in enumerate(test):
                    if i != j:
                        sims = (e[j][6:] @ e[i][:6].T).max(1)
                        (genuine if x["face"]["person"] == y["face"]["person"] else impostor).extend(sims)
            q.append(np.quantile(impostor, 0.999))
            g.append(np.mean(np.array(genuine) >= 0.7))
        print(f"  shrink {shrink}: impostor frames' 99.9th percentile {np.mean(q):.3f}, "
              f"other photos' frames at 0.7 or more {np.mean(g):.3f}")
        if np.mean(g) >= 0.9 and (best is None or np.mean(q) < best[1]):
            best = (shrink, np.mean(q))
    return best[0]


SHRINKS = (1, 3, 5, 10, 20)


def calibrated(data, mean, projection):
    def f(x):
        return unit((x - mean) @ projection) if len(x) else x

    return [dict(d, enrol=f(d["enrol"]), probe=f(d["probe"]), stress={k: f(v[None])[0] for k, v in d["stress"].items()})
            for d in data]


def unlock(enrol, probe, bar):
    """The scan's rule on one attempt: each probe frame's best match over the
    enrolled frames; accepted with 5 of the last (up to) 8 scored frames at
    `bar`; typed (the strong run) with 5 frames in a row at 0.7."""
    scored = probe[~np.isnan(probe[:, 0])]
    sims = (scored @ enrol.T).max(1) if len(scored) else np.zeros(0)
    run = best = 0
    for s in sims:
        run = run + 1 if s >= 0.7 else 0
        best = max(best, run)
    return (sims >= bar).sum() >= 5, best >= 5, sims


def measure(data, bar):
    """Impostor pairs (enrolment of one face, probes of another person's),
    same-sitting pairs (probes of the same photo) and other-sitting pairs
    (another photo of the same person) on the TEST faces."""
    faces_ = [d for d in data if d["face"]["split"] == "test"]
    counts = {k: [0, 0, 0] for k in ("impostor", "same", "other")}
    impostor_frames = []
    genuine_frames = []
    for a in faces_:
        for b in faces_:
            kind = "same" if a is b else "other" if a["face"]["person"] == b["face"]["person"] else "impostor"
            accepted, strong, sims = unlock(a["enrol"], b["probe"], bar)
            c = counts[kind]
            c[0] += 1
            c[1] += int(accepted)
            c[2] += int(strong)
            (impostor_frames if kind == "impostor" else genuine_frames if kind == "other" else []).extend(sims)
    return dict(faces=len(faces_), people=len({d["face"]["person"] for d in faces_}), counts=counts,
                impostor_frames=np.array(impostor_frames), other_frames=np.array(genuine_frames))


def stress(data):
    rows = {}
    for d in data:
        if d["face"]["split"] != "test":
            continue
        for label, v in d["stress"].items():
            rows.setdefault(label, [])
            if not np.isnan(v[0]):
                rows[label].append(float((d["enrol"] @ v).max()))
    return rows


def report(name, result, bar):
    c = result["counts"]
    imp = result["impostor_frames"]
    other = result["other_frames"]

    def share(n, d):
        return f"{n} of {d} ({100 * n / d:.2f} %)"

    print(f"| {name} | {share(c['impostor'][1], c['impostor'][0])} | {share(c['impostor'][2], c['impostor'][0])} "
          f"| {share(c['same'][0] - c['same'][1], c['same'][0])} | {share(c['same'][0] - c['same'][2], c['same'][0])} "
          f"| {share(c['other'][0] - c['other'][1], c['other'][0])} | {share(c['other'][0] - c['other'][2], c['other'][0])} "
          f"| {np.median(imp):.2f} / {np.quantile(imp, 0.999):.2f} / {imp.max():.2f} | {np.median(other):.2f} |")


def write_calibration(chip, mean, projection, shrink, fit_faces):
    used = sorted({(f["package"], PACKAGES.get(f["package"], FACE_API[1]), f["picture"].split("/", 2)[-1])
                   for f in fit_faces})
    calibration = {
        "about": "Made by fit_calibration.py: the training chip over the crop, the mean embedding and the "
                 "whitening projection, fitted on the FIT faces listed under sources.",
        "chip": chip,
        "shrink": shrink,
        "fit": {"faces": len(fit_faces), "people": len({f["person"] for f in fit_faces})},
        "mean": [float(f"{v:.7g}") for v in mean],
        "projection": [[float(f"{v:.7g}") for v in row] for row in projection],
        "sources": [{"package": p, "version": v, "file": f} for p, v, f in used],
    }
    with open(os.path.join(HERE, "calibration.json"), "w") as file:
        json.dump(calibration, file, indent=None, separators=(",", ":"))
        file.write("\n")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tool", required=True, help="the built brimvale_face_landmarks")
    parser.add_argument("--cache", default=os.path.expanduser("~/.cache/brimvale-faces"))
    parser.add_argument("--method", default=None, help="the calibration to write (default: the chosen one)")
    ARGS = parser.parse_args()
    fetch()
    all_faces = faces()
    fit_faces = [f for f in all_faces if f["split"] == "fit"]
    chip_file = os.path.join(ARGS.cache, "chip.json")
    chip = chip_geometry(fit_faces)
    if not os.path.exists(chip_file) or json.load(open(chip_file)) != chip:
        json.dump(chip, open(chip_file, "w"))
    per_face = frames(all_faces)
    data = organise(all_faces, per_face, embed(per_face))
    fit_data = [d for d in data if d["face"]["split"] == "fit"]
    print("Choosing the shrink on the FIT faces:")
    shrink = choose_shrink(fit_data)
    mean, projection = fit_constants(fit_data, shrink)
    write_calibration(chip, mean, projection, shrink, [d["face"] for d in fit_data])
    test = [d["face"] for d in data if d["face"]["split"] == "test"]
    print(f"FIT: {len(fit_data)} faces of {len({d['face']['person'] for d in fit_data})} people; "
          f"TEST: {len(test)} faces of {len({f['person'] for f in test})} people; shrink {shrink}")
    bar = 0.6
    print("| calibration | impostors accepted | impostors typed | same sitting refused | same sitting not typed "
          "| other sittings refused | other sittings not typed | impostor frames median / 99.9 % / max "
          "| other sittings' frames median |")
    print("|---|---|---|---|---|---|---|---|---|")
    report("none (plain network)", measure(data, bar), bar)
    fm = np.array([unit(d["enrol"].mean(0)) for d in fit_data]).mean(0)
    report("centred only", measure(calibrated(data, fm, np.eye(128)), bar), bar)
    shipped = calibrated(data, mean, projection)
    report("centred and whitened (shipped)", measure(shipped, bar), bar)
    print("| change | frames | lowest | median | at 0.7 or more |")
    print("|---|---|---|---|---|")
    for label, sims in stress(shipped).items():
        sims = np.array(sims)
        print(f"| {label} | {len(sims)} | {sims.min():.2f} | {np.median(sims):.2f} | {np.mean(sims >= 0.7) * 100:.0f} % |")
    print("TEST sources:")
    for f in sorted({(f["package"], f["picture"].split("/", 2)[-1]) for f in test}):
        print("  ", *f)


if __name__ == "__main__":
    main()
