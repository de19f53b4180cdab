"""The program's alignment of a face, for the calibration fit: the five
points it takes from dlib's 68 landmarks, the least-squares similarity fit
onto the 112x112 template and the bilinear crop, as the program computes them
(pixel indices, no half-pixel offset, zero outside the picture)."""
import numpy as np

TEMPLATE = np.array(
    [[38.2946, 51.6963], [73.5318, 51.5014], [56.0252, 71.7366], [41.5493, 92.3655], [70.7299, 92.2041]]
)
SIDE = 112


def five_points(landmarks):
    """The eye centres (smaller x first), the nose (the centroid of points
    30-35) and the mouth corners (the outer lips' smallest and largest x)."""
    p = np.asarray(landmarks, dtype=np.float64)
    eyes = sorted([p[36:42].mean(0), p[42:48].mean(0)], key=lambda e: e[0])
    lips = p[48:60]
    return np.array([eyes[0], eyes[1], p[30:36].mean(0), lips[np.argmin(lips[:, 0])], lips[np.argmax(lips[:, 0])]])


def fit(points):
    """(a, b, tx, ty): crop x = a*x - b*y + tx, crop y = b*x + a*y + ty."""
    m = points.mean(0)
    t = TEMPLATE.mean(0)
    s = points - m
    d = TEMPLATE - t
    B = (s**2).sum()
    a = (s[:, 0] * d[:, 0] + s[:, 1] * d[:, 1]).sum() / B
    b = (s[:, 0] * d[:, 1] - s[:, 1] * d[:, 0]).sum() / B
    return a, b, t[0] - (a * m[0] - b * m[1]), t[1] - (b * m[0] + a * m[1])


def crop(image_bgr, points):
    """The model's input for a face: [3, 112, 112] floats, planes R, G, B."""
    a, b, tx, ty = fit(points)
    D = a * a + b * b
    k, l = np.mgrid[0:SIDE, 0:SIDE].astype(np.float64)
    u = l - tx
    v = k - ty
    sx = (a * u + b * v) / D
    sy = (a * v - b * u) / D
    x0 = np.floor(sx)
    y0 = np.floor(sy)
    H, W = image_bgr.shape[:2]
    inside = (x0 >= 0) & (y0 >= 0) & (x0 + 1 < W) & (y0 + 1 < H)
    x0 = np.where(inside, x0, 0).astype(int)
    y0 = np.where(inside, y0, 0).astype(int)
    fx = (sx - np.floor(sx)).astype(np.float32)[..., None]
    fy = (sy - np.floor(sy)).astype(np.float32)[..., None]
    img = image_bgr.astype(np.float32)
    top = img[y0, x0] * (1 - fx) + img[y0, x0 + 1] * fx
    bottom = img[y0 + 1, x0] * (1 - fx) + img[y0 + 1, x0 + 1] * fx
    value = bottom * fy + top * (1 - fy)
    value[~inside] = 0
    return value[:, :, ::-1].transpose(2, 0, 1).copy()
